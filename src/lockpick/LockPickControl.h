#pragma once
// What the three on-screen lock-picking controls share: the controller they drive, set in the
// scene, or else the one on the object named "Lockpick Padlock Rusted".
#include "lockpick/BrasswickLockpickMaster.h"
#include "platform/ui/PointerHandler.h"

namespace nyx {

/// The controller for a control whose scene left `lockPick` unset; null, with a warning, when the
/// scene has none.
BrasswickLockpickMaster* FindLockpickController(const GameObject* control);

}  // namespace nyx
