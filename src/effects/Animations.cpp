/*
 * Copies the player's walking flag to the animator every frame; without a player the last value
 * stays.
 */
#include "effects/Animations.h"

#include "platform/core/GameObject.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Animations);

void Animations::Start() {
    anim = GetComponent<Animator>();
}

void Animations::Update() {
    if (!player) return;
    WalkIdle = player->walking ? 1.0f : 0.0f;
    if (anim) anim->SetFloat("Idle_walk", WalkIdle);
}

}  // namespace nyx
