#include "lockpick/BrasswickLockpickMaster.h"
#include "lockpick/BrasswickLockpickable.h"

namespace nyx {
NYX_REGISTER_COMPONENT(BrasswickLockpickMaster);
NYX_REGISTER_COMPONENT(BrasswickLockpickable);
}  // namespace nyx
