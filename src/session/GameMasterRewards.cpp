// Spells, rewards and settings.
#include "items/Item.h"
#include "session/GameMaster.h"
#include "session/NotBuilt.h"

namespace nyx {

void GameMaster::AddReward() {
    NotBuiltYet("GameMaster.AddReward");
}
void GameMaster::castSkill(const SkillSaveData&) {
    NotBuiltYet("GameMaster.castSkill");
}
void GameMaster::UpdateSens() {
    NotBuiltYet("GameMaster.UpdateSens");
}
void GameMaster::changeQuality() {
    NotBuiltYet("GameMaster.changeQuality");
}

}  // namespace nyx
