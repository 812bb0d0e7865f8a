// Which floor is drawn.
#include "items/Item.h"
#include "session/GameMaster.h"
#include "session/NotBuilt.h"

namespace nyx {

void GameMaster::InitCulling() {
    NotBuiltYet("GameMaster.InitCulling");
}
void GameMaster::SwitchLevel(int) {
    NotBuiltYet("GameMaster.SwitchLevel");
}

}  // namespace nyx
