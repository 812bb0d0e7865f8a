#pragma once
// The player controller. Movement, footsteps, stairs, the exit and death are filled in with the
// player's own code; the session reads and writes the flags below.
#include "platform/core/Component.h"

namespace nyx {

class Player : public Component {
    NYX_COMPONENT(Player)
public:
    bool gameStarted = false;  // the level has started; walking is allowed
    bool blocked = false;      // the player may not walk (searching, lock-picking)
    bool dead = false;
    bool seeingMonster = false;
    bool onFloorOne = false;
    bool onFloorTwo = false;
};

}  // namespace nyx
