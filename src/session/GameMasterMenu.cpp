// Pause, the menu, game over and completion.
#include "items/Item.h"
#include "session/GameMaster.h"
#include "session/NotBuilt.h"

namespace nyx {

void GameMaster::ShowMenu() {
    NotBuiltYet("GameMaster.ShowMenu");
}
void GameMaster::PauseGame() {
    NotBuiltYet("GameMaster.PauseGame");
}
void GameMaster::ResumeGame() {
    NotBuiltYet("GameMaster.ResumeGame");
}
void GameMaster::HideUI() {
    NotBuiltYet("GameMaster.HideUI");
}
void GameMaster::DisplayUI() {
    NotBuiltYet("GameMaster.DisplayUI");
}
void GameMaster::finishAll() {
    NotBuiltYet("GameMaster.finishAll");
}
void GameMaster::GameOver() {
    NotBuiltYet("GameMaster.GameOver");
}
void GameMaster::GameCompleted() {
    NotBuiltYet("GameMaster.GameCompleted");
}
void GameMaster::ToMainMenu() {
    NotBuiltYet("GameMaster.ToMainMenu");
}
void GameMaster::HideObjective() {
    NotBuiltYet("GameMaster.HideObjective");
}

}  // namespace nyx
