#pragma once
// The on-screen menu button of the level: pressing it opens the in-game menu.
#include "platform/ui/PointerHandler.h"
#include "session/GameMaster.h"

namespace nyx {

class MenuButton : public Component, public PointerHandler {
    NYX_COMPONENT(MenuButton)
public:
    Ref<GameMaster> gm;  // found when the button starts

    void Start() override;
    void OnPointerDown(const PointerEvent& event) override;
};

}  // namespace nyx
