// The inventory, searching, item actions and item placement.
#include "items/Item.h"
#include "session/GameMaster.h"
#include "session/NotBuilt.h"

namespace nyx {

void GameMaster::PickUpItem(Item*) {
    NotBuiltYet("GameMaster.PickUpItem");
}
void GameMaster::DrawInventory() {
    NotBuiltYet("GameMaster.DrawInventory");
}
bool GameMaster::CheckItem(ItemType) {
    NotBuiltYet("GameMaster.CheckItem");
    return false;
}
void GameMaster::RemoveItem(ItemType) {
    NotBuiltYet("GameMaster.RemoveItem");
}
void GameMaster::ItemAction() {
    NotBuiltYet("GameMaster.ItemAction");
}
void GameMaster::setItemHint(const std::string&) {
    NotBuiltYet("GameMaster.setItemHint");
}
void GameMaster::CompletedSearching() {
    NotBuiltYet("GameMaster.CompletedSearching");
}
void GameMaster::CreateItems(const SaveData*) {
    NotBuiltYet("GameMaster.CreateItems");
}

}  // namespace nyx
