/*
 * Sets the controller's turn flag on press and clears it in TurnStop, which CallMethod lets a
 * scene event call by name.
 */
#include "lockpick/LockPickTurnButton.h"

namespace nyx {

void LockPickTurnButton::Start() {
    if (!lockPick) lockPick = FindLockpickController(gameObject());
}

void LockPickTurnButton::OnPointerDown(const PointerEvent&) {
    if (lockPick) lockPick->turn = true;
}

void LockPickTurnButton::TurnStop() {
    if (lockPick) lockPick->turn = false;
}

bool LockPickTurnButton::CallMethod(std::string_view name) {
    if (name == "TurnStop") return TurnStop(), true;
    return false;
}

}  // namespace nyx
