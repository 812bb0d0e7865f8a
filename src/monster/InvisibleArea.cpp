/*
 * Trigger handlers that switch the player's VisionTarget off and on. The name test makes other
 * colliders, such as the monster's, have no effect.
 */
#include "monster/InvisibleArea.h"

#include "monster/Evil.h"
#include "platform/ai/PerceptionAgent.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace nyx {

NYX_REGISTER_COMPONENT(InvisibleArea);

void InvisibleArea::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->name != "Player") return;
    if (playerVisionTarget) playerVisionTarget->visible = false;
    // Comes after hiding, so the player is already invisible when the chase is dropped.
    if (monsterEvil) monsterEvil->ForgotPlayer();
}

void InvisibleArea::OnTriggerExit(Collider& other) {
    if (other.gameObject()->name != "Player") return;
    if (playerVisionTarget) playerVisionTarget->visible = true;
}

}  // namespace nyx
