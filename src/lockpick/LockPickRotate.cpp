/*
 * Passes the horizontal position of a click to the controller; without a controller the click is
 * ignored.
 */
#include "lockpick/LockPickRotate.h"

namespace nyx {

void LockPickRotate::Start() {
    if (!lockPick) lockPick = FindLockpickController(gameObject());
}

void LockPickRotate::OnPointerClick(const PointerEvent& e) {
    if (!lockPick) return;
    lockPick->overridePosVal = e.position.x;
    lockPick->overridePos = true;
}

}  // namespace nyx
