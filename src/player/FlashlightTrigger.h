#pragma once
// Keeps the hand that holds the flashlight out of walls and props: a trigger volume around the hand
// notices nearby geometry and the hand draws back along its pointing direction until the way is
// clear. The player's death draws it back for good.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

namespace nyx {

class FlashlightTrigger : public Component {
    NYX_COMPONENT(FlashlightTrigger)
public:
    Ref<Transform> handPoint;  // resting place of the hand; drawn back against its forward direction
    Ref<Transform> hand;       // the hand with the flashlight
    bool playerDied = false;   // keeps the hand drawn back
    std::vector<Ref<Collider>> triggers;  // non-ignored colliders inside, one entry per entry event
    std::array<std::string, 8> ignores{
        "MonsterPosition",    "Player", "PlayerVision",      "Floor1Trigger", "Floor2Trigger",
        "GameSuccessTrigger", "Stairs", "StairsEvilCollider"};
    bool isHandBack = false;
    Vector3 destination;

    template <class V>
    void fields(V& v) {
        v("handPoint", handPoint);
        v("hand", hand);
    }

    static constexpr float kDrawBack = 0.3f;    // world units
    static constexpr float kFollowRate = 6.0f;  // fraction of the remaining way per second

    void MoveHandBack() { isHandBack = true; }

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace nyx
