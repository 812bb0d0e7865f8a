#pragma once
// Tells the hand's animator whether the player walks: float "Idle_walk", 1 walking, 0 standing.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace nyx {

class Player;

class Animations : public Component {
    NYX_COMPONENT(Animations)
public:
    Ref<Animator> anim;  // the animator on this object, taken at the start
    Ref<Player> player;
    float WalkIdle = 0;  // the last value sent

    template <class V>
    void fields(V& v) {
        v("player", player);
    }
    void Start() override;
    void Update() override;
};

}  // namespace nyx

#include "player/Player.h"
