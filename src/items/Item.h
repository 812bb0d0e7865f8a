#pragma once
// A pick-up item in the house: a key, a crowbar, a lockpick or a voodoo doll. While the player
// looks at it, it shows the shared look-at label ("Pick Up (Key)") and its outline.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/render/Outline.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace nyx {

class GameMaster;

/// Stored as its integer in the save file.
enum class ItemType : int { Key = 0, Crowbar = 1, Lockpick = 2, Doll = 3 };

/// "Key", "Crowbar", "Lockpick", "Doll".
const char* ItemTypeName(ItemType t);
/// The type of a name as ItemTypeName writes it (any letter case); none for anything else.
std::optional<ItemType> ParseItemType(std::string_view name);

class Item : public Component {
    NYX_COMPONENT(Item)
public:
    Ref<Text> itemText;      // the shared look-at label
    Ref<Outline> myOutline;  // the outline on this item's object
    Ref<GameMaster> gm;
    AssetRef<Texture> inventorySprite;  // icon in the inventory bar
    ItemType type = ItemType::Key;
    std::string itemTitle;        // "Key", "Crowbar", "Lockpick", "Voodoo Doll"
    Ref<RectTransform> textRect;  // layout rectangle of the look-at label
    int itemId = 0;               // 1..17 placed, 100 up summoned, scene-set for start items
    int placeId = 0;              // 1..53 where placement put it; 0 for summoned items

    template <class V>
    void fields(V& v) {
        v("inventorySprite", inventorySprite);
        v("type", type);
        v("itemTitle", itemTitle);
        v("itemId", itemId);
        v("placeId", placeId);
    }

    void OnEnable() override;
    bool CallMethod(std::string_view name) override;

    /// Looked at this frame: label "Pick Up (<title>)" at its x position, outline on.
    void SeeObject();
    /// No longer looked at: label hidden, outline off.
    void LoseObject();
    void HideText();
    /// Carried: switches off this component, the renderer, the collider and the outline. The
    /// object stays in the scene (a search of all items still finds it).
    void Hide();

    /// The label's x position for a title: -10 per character of "Pick Up (<title>)" plus an
    /// offset chosen by the title.
    static float LabelX(const std::string& title);
};

/// Switches every renderer on an object on or off.
void SetRenderersEnabled(GameObject* go, bool on);

/// Makes an item as summoned items are made (the next id from 100 up, spawned at (-100, -100, -100))
/// and picks it up at once. Null when the level has no template for the type.
Item* SummonItem(GameMaster& gm, ItemType type);

}  // namespace nyx
