#include "lockpick/BrasswickLockpickMaster.h"
#include "lockpick/BrasswickLockpickable.h"
#include "session/NotBuilt.h"

namespace nyx {
NYX_REGISTER_COMPONENT(BrasswickLockpickMaster);
NYX_REGISTER_COMPONENT(BrasswickLockpickable);

void BrasswickLockpickable::Interact() {
    NotBuiltYet("BrasswickLockpickable.Interact");
}
void BrasswickLockpickMaster::SetPosition(float) {
    NotBuiltYet("BrasswickLockpickMaster.SetPosition");
}
void BrasswickLockpickMaster::Cancel() {
    NotBuiltYet("BrasswickLockpickMaster.Cancel");
}
}  // namespace nyx
