/*
 * Looks up the session controller once, in Start, and passes presses on to it; without a
 * controller a press does nothing.
 */
#include "session/MenuButton.h"

#include "items/Item.h"
#include "session/GameMaster.h"

namespace nyx {

NYX_REGISTER_COMPONENT(MenuButton);

void MenuButton::Start() {
    gm = GameMaster::Find();
}

void MenuButton::OnPointerDown(const PointerEvent&) {
    if (gm) gm->ShowMenu();
}

}  // namespace nyx
