#pragma once
// A trigger volume that shows its floor when the player enters it (in the house: the volume of each
// floor, so the floor is shown whichever way the player reaches it). Only
// the object named "Player" counts; the monster passing through changes nothing.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace nyx {

class GameMaster;

class LevelSwitch : public Component {
    NYX_COMPONENT(LevelSwitch)
public:
    int level = 1;       // floor shown when the player enters
    Ref<GameMaster> gm;  // the session controller

    template <class V>
    void fields(V& v) {
        v("level", level);
        v("gm", gm);
    }

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace nyx
