// The inventory, searching, item actions and item placement.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "items/Container.h"
#include "items/Item.h"
#include "items/ItemPlace.h"
#include "lockpick/BrasswickLockpickMaster.h"
#include "lockpick/BrasswickLockpickable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "save/SaveData.h"
#include "save/SaveFile.h"
#include "session/GameMaster.h"
#include "spells/SkillButton.h"

namespace nyx {

namespace {
constexpr float kSearchSeconds = 6.5f;      // an open container
constexpr float kHardSearchSeconds = 9.0f;  // forcing a stuck container
constexpr int kPlacementPauseMs = 25;       // before each placed item's generator
constexpr int kFirstKeyPlaces = 25;         // the first key goes into one of containers 1..25
// Holds the summoned copy only for a moment: SummonItem passes it to PickUpItem, which moves it on
// to kParkingPosition.
constexpr Vector3 kSummonPosition{-100, -100, -100};
// Placed items take the ids from 1 to kPlacedItemCount, so that count has to stay below 100.
// CreateItems restores records from 100 up in a separate pass.
constexpr int kFirstSummonedId = 100;
constexpr int kFontNormal = 0;
constexpr int kFontBold = 1;

GameObject* TemplateFor(const GameMaster& gm, ItemType type) {
    switch (type) {
        case ItemType::Key:
            return gm.keyPrefab;
        case ItemType::Crowbar:
            return gm.crowbarPrefab;
        case ItemType::Lockpick:
            return gm.lokcPickPrefab;
        case ItemType::Doll:
            return gm.dollPrefab;
    }
    return nullptr;
}

/// Spawns a copy of an item template with its outline off.
Item* SpawnItem(GameObject& tmpl, Vector3 position, Quaternion rotation) {
    GameObject* go = Instantiate(tmpl, position, rotation);
    if (auto* o = go->GetComponent<Outline>()) o->SetEnabled(false);
    Item* item = go->GetComponent<Item>();
    if (!item) Log::Warning("item template \"" + tmpl.name + "\" has no Item component");
    return item;
}

/// A freshly drawn orientation for a placed item of a type, in Euler degrees.
Vector3 DrawOrientation(ItemType type) {
    SeededRandom r = SeededRandom::FromClock();
    PlacedYaws yaws = PlacedItemYaws(type);
    // Next leaves out its upper bound, so the + 1 lets yaws.last itself be drawn.
    return PlacedItemOrientation(type, r.Next(yaws.first, yaws.last + 1));
}

// Reads the type letter of a saved summoned item. The letters must match those of ItemTypeCode; a
// record with another code yields no type and CreateItems skips it.
std::optional<ItemType> TypeOfCode(const std::string& code) {
    if (code == "C") return ItemType::Crowbar;
    if (code == "L") return ItemType::Lockpick;
    if (code == "D") return ItemType::Doll;
    return std::nullopt;  // summoned items are never keys
}
}  // namespace

const char* ItemTypeCode(ItemType t) {
    switch (t) {
        case ItemType::Key:
            return "K";
        case ItemType::Crowbar:
            return "C";
        case ItemType::Lockpick:
            return "L";
        case ItemType::Doll:
            return "D";
    }
    return "";
}

// ---- The inventory ----------------------------------------------------------------------------

void GameMaster::PickUpItem(Item* item) {
    // Once the session has ended nothing more enters the inventory. Callers follow up with
    // DrawInventory, because this method updates neither the key count nor the slots.
    if (gameOverVar || GameCompletedVar || !item) return;
    item->transform()->SetPosition(kParkingPosition);
    if (auto* o = item->GetComponent<Outline>()) o->SetEnabled(false);
    inventory.push_back(item);
    item->Hide();
}

// Rebuilds everything derived from the inventory: key count, slots and skill buttons. Slots follow
// the order in which types were first picked up: key, doll, key gives slot 1 the key with count 2
// and slot 2 the doll with count 1.
void GameMaster::DrawInventory() {
    struct Slot {
        Item* item = nullptr;
        int count = 0;
    };
    std::array<Slot, kInventorySlots> slots;
    // Counted afresh on each call. MonsterCycle takes its phase lengths from this number, so a
    // change to the inventory without a redraw leaves the monster on the old count.
    keyCount = 0;
    int dolls = 0;
    for (const Ref<Item>& ref : inventory) {
        Item* item = ref.get();
        if (!item) continue;
        if (item->type == ItemType::Key) ++keyCount;
        if (item->type == ItemType::Doll) ++dolls;
        for (Slot& s : slots) {
            // Slots fill from the front, so reaching an empty one proves that no slot holds this
            // type yet. If all slots hold other types, the item is not shown, but keys and dolls
            // are still counted above.
            if (!s.item) {
                s = {item, 1};
                break;
            }
            if (s.item->type == item->type) {
                ++s.count;
                break;
            }
        }
    }
    for (int i = 0; i < kInventorySlots; ++i) {
        const Slot& s = slots[static_cast<size_t>(i)];
        std::string n = std::to_string(i + 1);
        if (GameObject* icon = nyx::Find("InvImage" + n)) {
            if (auto* g = icon->GetComponent<CanvasGroup>()) g->alpha = s.item ? 1.0f : 0.0f;
            if (auto* img = icon->GetComponent<RawImage>())
                img->texture = s.item ? s.item->inventorySprite : AssetRef<Texture>();
        }
        if (GameObject* count = nyx::Find("InventoryCount" + n))
            if (auto* t = count->GetComponent<Text>()) t->text = s.item ? std::to_string(s.count) : "";
    }
    // Runs on each redraw, so a button goes off again when the dolls drop below its need: with
    // requiredDoll at 2, one doll disables it and two enable it.
    for (const Ref<SkillButton>& b : skills) {
        if (!b) continue;
        if (dolls < b->requiredDoll)
            b->SkillDisabled();
        else
            b->SkillEnable();
    }
}

bool GameMaster::CheckItem(ItemType type) {
    return std::any_of(inventory.begin(), inventory.end(),
                       [type](const Ref<Item>& i) { return i && i->type == type; });
}

void GameMaster::RemoveItem(ItemType type) {
    // Searches from the back, so the latest pickup of the type goes, and at most one. The caller
    // redraws the inventory afterwards.
    for (auto it = inventory.rbegin(); it != inventory.rend(); ++it) {
        if (!*it || (*it)->type != type) continue;
        Destroy((*it)->gameObject());
        // The base of a reverse iterator lies one past its element, hence the step. For a match at
        // index 1, it.base() is index 2 and std::next(it).base() is index 1. Erasing invalidates
        // the iterator, so the loop must end here.
        inventory.erase(std::next(it).base());
        return;
    }
}

void GameMaster::setItemHint(const std::string& text) {
    if (itemHint) itemHint->text = text;
    if (itemHintCanvas) itemHintCanvas->alpha = 1;
}

// ---- Searching --------------------------------------------------------------------------------

void GameMaster::ItemAction() {
    // The blocked check also keeps a second press from restarting a search or lock-picking attempt
    // that is already running.
    if (gameOverVar || GameCompletedVar || !player || player->blocked) return;
    // A looked-at item goes before a container, and picking it up ends the action.
    if (Item* item = currentItem) {
        PickUpItem(item);
        DrawInventory();
        if (itemPickUp) itemPickUp->Play();
        item->HideText();
        // Without this, another press could add the same item to the inventory twice.
        currentItem = nullptr;
        return;
    }
    if (itemHint) itemHint->text.clear();
    Container* container = currentContainer;
    if (!container) return;

    bool refused = false;
    if (container->lockType == LockType::Lockpick && !CheckItem(ItemType::Lockpick)) {
        if (itemHint) itemHint->text = "You need a lockpick to search";
        refused = true;
    } else if (container->lockType == LockType::Crowbar && !CheckItem(ItemType::Crowbar)) {
        if (itemHint) itemHint->text = "You need a crowbar to search";
        refused = true;
    }
    // The text was cleared above, so it is non-empty here only when the container was refused.
    if (itemHint && !itemHint->text.empty() && itemHintCanvas) itemHintCanvas->alpha = 1;
    if (refused) return;

    searchStartTime = 0;
    if (progress) {
        progress->BarValue = 0;
        progress->Redraw();
    }
    if (progressCanvas) progressCanvas->alpha = 1;
    // Stays set past the end of this method. CompletedSearching, UnlockCanceled or LockPickBroken
    // lifts it, unless the session has ended by then in the first two.
    player->blocked = true;

    if (container->lockType == LockType::Lockpick) {
        // The lock-picking mini-game runs first; the search time starts when the lock opens.
        if (lp) lp->turn = false;
        lockPicking = true;
        if (lp) lp->SetPosition(0);
        if (lockpickable) {
            lockpickable->currentRange = container->unlockRange;
            // An attempt has to start with some health; a positive value is left as it is.
            if (lockpickable->lockpickHealth <= 0) lockpickable->lockpickHealth = 1;
            lockpickable->Interact();
        }
        // Also turns off looking and moving, so this branch needs no look-control code of its own.
        // DisplayUI later reverses the canvases and movement, while the look control is turned on
        // separately.
        HideUI();
        if (GameObject* g = nyx::Find("LockpickActionsCanvas"))
            if (auto* c = g->GetComponent<Canvas>()) c->SetEnabled(true);
        for (Text* t : {lockTurnButton.get(), lockCancelButton.get()}) {
            if (!t) continue;
            t->fontStyle = kFontNormal;  // switching back and forth redraws the label
            t->fontStyle = kFontBold;
        }
        return;
    }
    if (rotationController) {
        rotationController->SetEnabled(false);
        rotationController->cameraRotationSpeed = 0;
    }
    // Locks for the lockpick have returned above, so what remains is either stuck or open.
    bool stuck = container->lockType == LockType::Crowbar;
    searchTime = stuck ? kHardSearchSeconds : kSearchSeconds;
    if (AudioSource* s = stuck ? searchHardSound.get() : searchSound.get()) s->Play();
}

void GameMaster::CompletedSearching() {
    // If the session ends during a search, the container keeps its items and the player stays
    // blocked.
    if (gameOverVar || GameCompletedVar) return;
    if (player) player->blocked = false;
    if (progressCanvas) progressCanvas->alpha = 0;
    if (Container* c = currentContainer) {
        c->searched = true;
        // The tool is needed once: later actions on this container pass without a lockpick or
        // crowbar.
        c->lockType = LockType::None;
        c->UpdateText();
        std::vector<Ref<Item>> taken;
        // Empties the container in one step, so a repeated search finds nothing to hand out again.
        taken.swap(c->items);
        for (const Ref<Item>& item : taken)
            PickUpItem(item.get());
        if (!taken.empty() && itemPickUp) itemPickUp->Play();
        DrawInventory();
    }
    if (rotationController) {
        rotationController->SetEnabled(true);
        // The look speed was set to 0 when the search began, so enabling the control is not
        // enough.
        rotationController->SetSensitivity(sens);
    }
}

// ---- Placement --------------------------------------------------------------------------------

void GameMaster::CreateItems(const SaveData* saveData) {
    // Shrinks by one with each item handled, so no two items share a place. It needs at least as
    // many entries as items to be placed.
    std::vector<ItemPlace> places = MakeItemPlaces();
    std::vector<Container*> containers = FindObjectsOfType<Container>();

    for (int i = 0; i < kPlacedItemCount; ++i) {
        const int itemId = i + 1;
        const ItemType type = PlacedItemType(i);
        Engine::Get().PauseThread(kPlacementPauseMs);
        // Seeded from the clock, which is why the pause comes first: equal seeds would give
        // neighbouring items equal draws.
        SeededRandom g = SeededRandom::FromClock();
        // When loading, this draw is the fallback for a record whose place is not in the list; the
        // orientation is then drawn anew too.
        int index = g.Next(0, static_cast<int>(places.size()));
        std::optional<Vector3> savedRotation;
        if (!saveData) {
            // Valid for the first item only: nothing has been erased yet, so indexes 0 to 24 are
            // still the first 25 places.
            if (i == 0) index = g.Next(0, kFirstKeyPlaces);
        } else {
            auto rec = std::find_if(saveData->itemDatas.begin(), saveData->itemDatas.end(),
                                    [itemId](const ItemData& d) { return d.itemId == itemId; });
            if (rec == saveData->itemDatas.end()) continue;  // used up before the save
            // Matched by placeId, since erasing shifts the indexes.
            auto place = std::find_if(places.begin(), places.end(),
                                      [&](const ItemPlace& p) { return p.placeId == rec->placeId; });
            if (place != places.end()) {
                index = static_cast<int>(place - places.begin());
                savedRotation = rec->rotation;
            }
        }
        const ItemPlace place = places[static_cast<size_t>(index)];
        Vector3 euler = savedRotation ? *savedRotation : DrawOrientation(type);

        GameObject* tmpl = TemplateFor(*this, type);
        Item* item = tmpl ? SpawnItem(*tmpl, place.position, Quaternion::Euler(euler)) : nullptr;
        if (!tmpl) Log::Warning(std::string("no template for the item type ") + ItemTypeName(type));
        if (item) {
            item->itemId = itemId;
            item->placeId = place.placeId;
            if (place.type == PlaceType::Container) {
                auto c = std::find_if(containers.begin(), containers.end(), [&](const Container* k) {
                    return k->containerId == place.containerId;
                });
                if (c != containers.end()) {
                    // ItemAction refuses such a container without a crowbar, so a crowbar inside
                    // could be locked behind itself. Opening the container avoids that.
                    if ((*c)->lockType == LockType::Crowbar && type == ItemType::Crowbar)
                        (*c)->lockType = LockType::None;
                    (*c)->items.push_back(item);
                }
            }
        }
        places.erase(places.begin() + index);
    }

    if (!saveData) return;
    for (const ItemData& rec : saveData->itemDatas) {
        if (rec.itemId < kFirstSummonedId) continue;
        std::optional<ItemType> type = TypeOfCode(rec.type);
        GameObject* tmpl = type ? TemplateFor(*this, *type) : nullptr;
        if (!tmpl) continue;
        if (Item* item = SpawnItem(*tmpl, Vector3::zero(), Quaternion::identity())) {
            item->itemId = rec.itemId;
            // SummonItem adds one before using the id, so the highest restored id must be kept:
            // after records 100 and 103, the next summoned item gets at least 104.
            lastItemId = std::max(lastItemId, rec.itemId);
            item->placeId = 0;
        }
    }
}

Item* SummonItem(GameMaster& gm, ItemType type) {
    GameObject* tmpl = TemplateFor(gm, type);
    if (!tmpl) return nullptr;
    // Checked before counting up, so no id above kMaxItemId is handed out.
    if (gm.lastItemId >= SaveFile::kMaxItemId) {
        Log::Error("summon: item ids are used up (the last is " + std::to_string(gm.lastItemId) + ")");
        return nullptr;
    }
    ++gm.lastItemId;
    Item* item = SpawnItem(*tmpl, kSummonPosition, Quaternion::identity());
    if (!item) return nullptr;
    item->itemId = gm.lastItemId;
    gm.PickUpItem(item);
    gm.DrawInventory();
    return item;
}

}  // namespace nyx
