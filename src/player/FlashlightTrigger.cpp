/*
 * Keeps one reference for each entry event, holds the drawn-back flag until that list is empty,
 * and eases the hand every frame towards the point the flag selects.
 */
#include "player/FlashlightTrigger.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace nyx {

void FlashlightTrigger::Update() {
    if (!handPoint || !hand) return;
    destination = handPoint->position();
    if (isHandBack) destination -= handPoint->forward() * kDrawBack;
    // Capped at 1 so that a long frame lands the hand on the target instead of beyond it. A frame
    // of 0.02 s covers 0.02 * 6 = 0.12 of the remaining way.
    float f = std::clamp(Time::deltaTime() * kFollowRate, 0.0f, 1.0f);
    hand->SetPosition(Vector3::Lerp(hand->position(), destination, f));
}

void FlashlightTrigger::OnTriggerEnter(Collider& other) {
    const std::string& name = other.gameObject()->name;
    if (std::find(ignores.begin(), ignores.end(), name) != ignores.end()) return;
    isHandBack = true;
    triggers.push_back(&other);
}

void FlashlightTrigger::OnTriggerExit(Collider& other) {
    auto it = std::find_if(triggers.begin(), triggers.end(),
                           [&](const Ref<Collider>& c) { return c.get() == &other; });
    if (it != triggers.end()) triggers.erase(it);
    // Colliders destroyed while inside read as null; they no longer hold the hand back.
    std::erase_if(triggers, [](const Ref<Collider>& c) { return !c; });
    if (triggers.empty() && isHandBack && !playerDied) isHandBack = false;
}

}  // namespace nyx
