/*
 * Sends a cancel request to the controller on both press and release, looking the controller up at
 * start if none was set.
 */
#include "lockpick/LockPickCancelButton.h"

namespace nyx {

void LockPickCancelButton::Start() {
    if (!lockPick) lockPick = FindLockpickController(gameObject());
}

void LockPickCancelButton::OnPointerDown(const PointerEvent&) {
    if (lockPick) lockPick->OnCancelation();
}

void LockPickCancelButton::OnPointerUp(const PointerEvent&) {
    if (lockPick) lockPick->OnCancelation();
}

}  // namespace nyx
