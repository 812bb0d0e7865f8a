#pragma once
// The on-screen menu button of the level: pressing it opens the in-game menu.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace nyx {

class GameMaster;

class MenuButton : public Component, public PointerHandler {
    NYX_COMPONENT(MenuButton)
public:
    Ref<GameMaster> gm;  // found when the button starts

    void Start() override;
    void OnPointerDown(const PointerEvent& event) override;
};

}  // namespace nyx
