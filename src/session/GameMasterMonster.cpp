// The monster's kill: the blood effect.
#include "session/GameMaster.h"

namespace nyx {

void GameMaster::PlayBlood() {
    if (blood) blood->SetActive(true);
}

}  // namespace nyx
