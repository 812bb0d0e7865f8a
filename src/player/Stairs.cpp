/*
 * Looks up the player once at start, then each frame compares collider bounds, not exact shapes,
 * and sets onStairs on overlap; with a reference missing, Update does nothing.
 */
#include "player/Stairs.h"

#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "player/Player.h"

namespace nyx {

void Stairs::Start() {
    GameObject* p = FindWithTag("Player");
    player = p ? p->GetComponent<Player>() : nullptr;
    myCollider = GetComponent<Collider>();
    playerCollider = p ? p->GetComponent<Collider>() : nullptr;
}

void Stairs::Update() {
    if (!player || !myCollider || !playerCollider) return;
    if (myCollider->bounds().Intersects(playerCollider->bounds())) player->onStairs = true;
}

}  // namespace nyx
