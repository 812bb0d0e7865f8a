// Console commands and the `state` parts of items, containers and the inventory.
#include <charconv>
#include <string>

#include "items/Container.h"
#include "items/Item.h"
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {

constexpr int kMaxGive = 100;  // items per give command

Json Position(Vector3 v) {
    return ToJson(v.x, v.y, v.z);
}

// The arguments are checked before the game is looked up, so a malformed command raises a
// CommandError even with no level running. A missing level, an ended game or a missing template is
// reported as an Ok result with a message instead.
CommandResult Give(const CommandArgs& a) {
    if (a.empty() || a.size() > 2) throw CommandError("expected TYPE and an optional count");
    std::optional<ItemType> type = ParseItemType(a[0]);
    if (!type) throw CommandError("TYPE must be Key, Crowbar, Lockpick or Doll, got \"" + a[0] + "\"");
    int n = a.size() == 2 ? Console::ParseInt(a[1], "N") : 1;
    if (n < 1 || n > kMaxGive) throw CommandError("N must be from 1 to " + std::to_string(kMaxGive));
    GameMaster* gm = GameMaster::Find();
    if (!gm) return CommandResult::Ok("give: no level is running");
    if (gm->gameOverVar || gm->GameCompletedVar) return CommandResult::Ok("give: the game has ended");
    // Each pass makes and picks up one item. A failed pass ends the command, and items from
    // earlier passes stay in the inventory.
    for (int i = 0; i < n; ++i)
        if (!SummonItem(*gm, *type))
            return CommandResult::Ok(std::string("give: this level has no ") + ItemTypeName(*type) +
                                     " template");
    return CommandResult::Ok();
}

// Compares by object identity, not by itemId. The inventory is searched first, so it wins over a
// container listing the same item. "world" is the fallback for an item in neither list, whatever
// its position or visibility.
const char* WhereIs(const Item& item, const GameMaster& gm, const std::vector<Container*>& containers) {
    for (const Ref<Item>& c : gm.inventory)
        if (c.get() == &item) return "carried";
    for (const Container* k : containers)
        for (const Ref<Item>& i : k->items)
            if (i.get() == &item) return "container";
    return "world";
}

// A container takes precedence when both a container and an item are set. The label is read from
// the scene object tagged ItemText, so the result shows what is on screen, not what the target
// ought to display.
Json LookAt(const GameMaster& gm) {
    Json look = Json::object();
    const Outline* outline = nullptr;
    if (const Container* c = gm.currentContainer) {
        look["kind"] = "container";
        look["id"] = c->containerId;
        outline = c->myOutline;
    } else if (const Item* i = gm.currentItem) {
        look["kind"] = "item";
        look["id"] = i->itemId;
        outline = i->myOutline;
    } else {
        look["kind"] = "none";
        look["id"] = nullptr;
    }
    // These defaults keep all three keys in the output when the label object or one of its
    // components is missing.
    Json label = {{"text", ""}, {"x", 0.0f}, {"visible", false}};
    if (GameObject* go = FindWithTag("ItemText")) {
        if (auto* t = go->GetComponent<Text>()) {
            label["text"] = t->text;
            label["visible"] = t->enabled();
        }
        if (auto* r = go->GetComponent<RectTransform>()) label["x"] = r->anchoredPosition.x;
    }
    look["label"] = label;
    look["outline"] = outline && outline->enabled();
    return look;
}

// Reports what the inventory bar displays, not a count of the inventory, so a bar that is out of
// step with the inventory shows up in the state. A slot whose objects are missing keeps its
// defaults: null type, count 0, alpha 0.
Json Slots(const GameMaster& gm) {
    Json slots = Json::array();
    for (int i = 1; i <= GameMaster::kInventorySlots; ++i) {
        Json s = {{"type", nullptr}, {"count", 0}, {"alpha", 0.0f}};
        std::string n = std::to_string(i);
        if (GameObject* icon = nyx::Find("InvImage" + n)) {
            if (auto* g = icon->GetComponent<CanvasGroup>()) s["alpha"] = g->alpha;
            // The type is that of the first carried item whose sprite is the icon's texture. An
            // icon without a texture is skipped, because it would otherwise match an item that has
            // no sprite.
            if (auto* img = icon->GetComponent<RawImage>(); img && img->texture)
                for (const Ref<Item>& item : gm.inventory)
                    if (item && item->inventorySprite == img->texture) {
                        s["type"] = ItemTypeName(item->type);
                        break;
                    }
        }
        if (GameObject* count = nyx::Find("InventoryCount" + n))
            if (auto* t = count->GetComponent<Text>()) {
                // Parsing stops at the first character that is not a digit, so "12" gives 12 and
                // "3x" gives 3. Empty or non-numeric text leaves the 0 in place.
                int c = 0;
                std::from_chars(t->text.data(), t->text.data() + t->text.size(), c);
                s["count"] = c;
            }
        slots.push_back(s);
    }
    return slots;
}

// Writes no keys at all when there is no GameMaster. The container list is fetched once and serves
// both the items' "where" and the container entries below.
void WriteState(Json& root) {
    GameMaster* gm = GameMaster::Find();
    if (!gm) return;
    std::vector<Container*> containers = FindObjectsOfType<Container>();

    root["lookAt"] = LookAt(*gm);

    Json inventory = Json::array();
    for (const Ref<Item>& item : gm->inventory)
        if (item) inventory.push_back({{"itemId", item->itemId}, {"type", ItemTypeName(item->type)}});
    root["inventory"] = inventory;
    root["slots"] = Slots(*gm);

    Json items = Json::array();
    // Covers carried items too, since hiding an item leaves its object in the scene; "where" tells
    // them apart.
    for (const Item* item : FindObjectsOfType<Item>()) {
        const Transform* t = item->transform();
        Vector3 e = t->eulerAngles();
        items.push_back({{"itemId", item->itemId},
                         {"type", ItemTypeName(item->type)},
                         {"placeId", item->placeId},
                         {"pos", Position(t->position())},
                         {"rot", Position(e)},
                         {"where", WhereIs(*item, *gm, containers)}});
    }
    root["items"] = items;

    // Another part of the game may have listed the containers already: add to its entries.
    Json& list = root["containers"];
    // Indexing a missing key has just created a null value, which becomes an empty array here; an
    // existing array is kept with its entries.
    if (!list.is_array()) list = Json::array();
    for (const Container* c : containers) {
        Json* entry = nullptr;
        // The object and key checks come first so that entries of another shape are passed over.
        // There is no early exit, so the last of several entries with the same id is the one
        // extended.
        for (Json& e : list)
            if (e.is_object() && e.contains("containerId") && e["containerId"] == c->containerId) entry = &e;
        if (!entry) {
            // Only an entry created here gets a position; an existing one keeps the fields it has.
            // The pointer is taken after the push because growing the array can move its elements,
            // and it is not kept beyond this container.
            list.push_back({{"containerId", c->containerId}, {"pos", Position(c->transform()->position())}});
            entry = &list.back();
        }
        Json ids = Json::array();
        for (const Ref<Item>& i : c->items)
            if (i) ids.push_back(i->itemId);
        (*entry)["lockType"] = LockTypeName(c->lockType);
        (*entry)["searched"] = c->searched;
        (*entry)["items"] = ids;
        (*entry)["unlockRange"] =
            c->unlockRange ? Json::array({c->unlockRange->Min(), c->unlockRange->Max()}) : Json(nullptr);
    }
}

}  // namespace

NYX_CONSOLE_COMMAND("give", "give TYPE [N]", Give);
NYX_STATE_PROVIDER(70, "items", WriteState);  // after the level's own list of containers

}  // namespace nyx
