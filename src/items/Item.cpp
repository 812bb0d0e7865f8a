/*
 * Shows a pick-up label and outline for an item while it is looked at, and can hide the item
 * without destroying it. OnEnable looks up the game master, label and outline; the other methods
 * test them for null. SeeObject writes the title into the label, places it with LabelX and
 * registers the item as current, and LoseObject undoes the registration and the display. The free
 * functions convert item types to and from names and switch an object's renderers.
 */
#include "items/Item.h"

#include <cctype>

#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {
constexpr float kCharWidth = 10;  // label pixels per character

struct TitleOffset {
    const char* title;
    float offset;  // pixels
};
// Titles not listed here get an offset of 0. The match is exact, including case.
constexpr TitleOffset kTitleOffsets[] = {
    {"Key", -44}, {"Crowbar", -44}, {"Lockpick", -37}, {"Voodoo Doll", -52}};

constexpr const char* kLabelPrefix = "Pick Up (";
constexpr size_t kLabelExtraChars = 10;  // "Pick Up (" and ")"
}  // namespace

const char* ItemTypeName(ItemType t) {
    switch (t) {
        case ItemType::Key:
            return "Key";
        case ItemType::Crowbar:
            return "Crowbar";
        case ItemType::Lockpick:
            return "Lockpick";
        case ItemType::Doll:
            return "Doll";
    }
    return "Unknown";
}

// Ignores case, so "lockpick" gives Lockpick; an unknown name gives nullopt. A new item type must
// be added to this list as well as to ItemTypeName.
std::optional<ItemType> ParseItemType(std::string_view name) {
    for (ItemType t : {ItemType::Key, ItemType::Crowbar, ItemType::Lockpick, ItemType::Doll}) {
        std::string_view n = ItemTypeName(t);
        if (n.size() != name.size()) continue;
        bool same = true;
        // The casts matter: tolower is undefined for negative char values other than EOF.
        for (size_t i = 0; i < n.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(n[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return t;
    }
    return std::nullopt;
}

void SetRenderersEnabled(GameObject* go, bool on) {
    // Every drawing component of the engine is named "...Renderer" (MeshRenderer, SkinnedMeshRenderer).
    for (auto& c : go->components()) {
        std::string_view n = c->typeName();
        // The length test comes first because size() - 8 would wrap around for shorter names and
        // make substr throw.
        if (n.size() >= 8 && n.substr(n.size() - 8) == "Renderer") c->SetEnabled(on);
    }
}

// For "Key": -10 * (3 + 10) - 44 = -174. The extra 10 must stay in step with the label's prefix
// and closing bracket.
float Item::LabelX(const std::string& title) {
    float offset = 0;
    for (const TitleOffset& o : kTitleOffsets)
        if (title == o.title) offset = o.offset;
    return -kCharWidth * static_cast<float>(title.size() + kLabelExtraChars) + offset;
}

void Item::OnEnable() {
    if (GameObject* cam = FindWithTag("MainCamera")) gm = cam->GetComponent<GameMaster>();
    if (GameObject* label = FindWithTag("ItemText")) {
        textRect = label->GetComponent<RectTransform>();
        itemText = label->GetComponent<Text>();
    }
    myOutline = GetComponent<Outline>();
}

void Item::SeeObject() {
    if (itemText) {
        // Rebuilt in place: the label keeps its buffer from frame to frame.
        itemText->text.assign(kLabelPrefix);
        itemText->text.append(itemTitle);
        itemText->text.push_back(')');
    }
    float x = LabelX(itemTitle);
    if (gm) gm->currentItem = this;
    if (itemText) itemText->SetEnabled(true);
    if (myOutline) myOutline->SetEnabled(true);
    if (textRect) textRect->anchoredPosition = {x, 0};
}

void Item::LoseObject() {
    // Clears whichever item is current, so the old item's LoseObject must run before the new
    // item's SeeObject.
    if (gm) gm->currentItem = nullptr;
    HideText();
    if (myOutline) myOutline->SetEnabled(false);
}

void Item::HideText() {
    if (itemText) itemText->SetEnabled(false);
}

// Switches off this component, the renderers, the collider and the outline, while the game object
// itself remains. The label and the current item are left alone; LoseObject handles those.
void Item::Hide() {
    SetEnabled(false);
    SetRenderersEnabled(gameObject(), false);
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
    if (myOutline) myOutline->SetEnabled(false);
}

bool Item::CallMethod(std::string_view name) {
    if (name == "SeeObject")
        SeeObject();
    else if (name == "LoseObject")
        LoseObject();
    else if (name == "HideText")
        HideText();
    else if (name == "Hide")
        Hide();
    else
        return false;
    return true;
}

}  // namespace nyx
