// The monster's kill.
#include "items/Item.h"
#include "session/GameMaster.h"
#include "session/NotBuilt.h"

namespace nyx {

void GameMaster::PlayBlood() {
    NotBuiltYet("GameMaster.PlayBlood");
}

}  // namespace nyx
