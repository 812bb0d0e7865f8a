#pragma once
// A stairs volume: marks the player as being on stairs while the player's collider overlaps it.
// It never clears the mark; the player clears it at the start of its own step.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "player/Player.h"

namespace nyx {

class Stairs : public Component {
    NYX_COMPONENT(Stairs)
public:
    Ref<nyx::Player> player;  // the object tagged "Player"
    Ref<Collider> myCollider;
    Ref<Collider> playerCollider;

    void Start() override;
    void Update() override;
};

}  // namespace nyx
