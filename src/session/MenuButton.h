#pragma once
// The on-screen menu button of the level: pressing it opens the in-game menu.
#include "session/GameMaster.h"

namespace nyx {

class MenuButton : public Component {
    NYX_COMPONENT(MenuButton)
public:
    Ref<GameMaster> gm;  // found when the button starts

    void Start() override;
    void OnPointerDown(PointerEvent& event);
};

}  // namespace nyx
