#include "session/MenuButton.h"

#include "items/Item.h"

namespace nyx {

NYX_REGISTER_COMPONENT(MenuButton);

void MenuButton::Start() {
    gm = GameMaster::Find();
}

void MenuButton::OnPointerDown(PointerEvent&) {
    if (gm) gm->ShowMenu();
}

}  // namespace nyx
