// Lock-picking outcomes.
#include "items/Item.h"
#include "session/GameMaster.h"
#include "session/NotBuilt.h"

namespace nyx {

void GameMaster::Unlocked() {
    NotBuiltYet("GameMaster.Unlocked");
}
void GameMaster::UnlockCanceled() {
    NotBuiltYet("GameMaster.UnlockCanceled");
}
void GameMaster::LockPickBroken() {
    NotBuiltYet("GameMaster.LockPickBroken");
}
void GameMaster::dmgLockpick() {
    NotBuiltYet("GameMaster.dmgLockpick");
}

}  // namespace nyx
