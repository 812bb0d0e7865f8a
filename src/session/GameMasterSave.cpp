// Saving and restoring a session.
#include "items/Item.h"
#include "session/GameMaster.h"
#include "session/NotBuilt.h"

namespace nyx {

void GameMaster::SaveGame() {
    NotBuiltYet("GameMaster.SaveGame");
}
void GameMaster::LoadData() {
    NotBuiltYet("GameMaster.LoadData");
}

}  // namespace nyx
