// The monster's sleeping and hunting cycle and its dread effects.
#include "items/Item.h"
#include "session/GameMaster.h"
#include "session/NotBuilt.h"

namespace nyx {

void GameMaster::MonsterCycle() {
    NotBuiltYet("GameMaster monster cycle");
}
void GameMaster::ghostAwake() {
    NotBuiltYet("GameMaster.ghostAwake");
}
void GameMaster::ghostSleep() {
    NotBuiltYet("GameMaster.ghostSleep");
}

}  // namespace nyx
