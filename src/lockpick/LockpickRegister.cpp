/*
 * Registers the five lock-picking component classes with the engine by type; each header is
 * included because the macro names its class directly.
 */
#include "lockpick/BrasswickLockpickMaster.h"
#include "lockpick/BrasswickLockpickable.h"
#include "lockpick/LockPickCancelButton.h"
#include "lockpick/LockPickRotate.h"
#include "lockpick/LockPickTurnButton.h"

namespace nyx {
NYX_REGISTER_COMPONENT(BrasswickLockpickMaster);
NYX_REGISTER_COMPONENT(BrasswickLockpickable);
NYX_REGISTER_COMPONENT(LockPickTurnButton);
NYX_REGISTER_COMPONENT(LockPickCancelButton);
NYX_REGISTER_COMPONENT(LockPickRotate);
}  // namespace nyx
