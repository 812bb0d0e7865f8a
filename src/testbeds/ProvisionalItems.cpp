/*
 * Fills a level scene with its item and container objects and hands the GameMaster the ones it
 * refers to directly. A single pass adds the label, inventory bar, search and lock controls,
 * sounds, item templates and crates, using small helpers that build one object and return what has
 * to be wired. The Canvas and the rusted padlock are found by name, so the caller must have
 * created them first. Sounds and icons that fail to load are replaced by generated ones.
 */
#include "testbeds/ProvisionalItems.h"

#include <string>

#include "items/Container.h"
#include "items/Item.h"
#include "items/SearchButton.h"
#include "lockpick/BrasswickLockpickable.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {

// The row's centre is worked out from this count, so a different number still gives a row centred
// on x = 0.
constexpr int kContainers = 27;
constexpr float kContainerRowZ = -2.5f;    // behind the player's start, facing it
constexpr float kContainerSpacing = 1.2f;  // metres between neighbours
constexpr float kContainerSize = 0.8f;     // edge of a crate, metres
constexpr float kItemSize = 0.25f;         // edge of an item's collider, metres

AssetRef<AudioClip> Clip(const std::string& name, float fallbackSeconds) {
    if (auto c = Assets::Load<AudioClip>("sounds/" + name)) return AssetRef<AudioClip>(c);
    return AssetRef<AudioClip>(AudioClip::Make("sounds/" + name, fallbackSeconds));
}

AssetRef<Texture> Icon(const std::string& name, Color colour) {
    // The shipped icon when there is one; a plain square of the item's colour otherwise.
    std::string path = "textures/icon_" + name;
    if (auto t = Assets::Load<Texture>(path)) return AssetRef<Texture>(t);
    return AssetRef<Texture>(Texture::Solid(path, 64, 64, colour));
}

// Position and size stay at the RectTransform's defaults; a null parent puts the object at the top
// of the scene.
GameObject* Child(Scene& s, const std::string& name, Transform* parent) {
    GameObject* go = s.CreateGameObject(name, parent);
    go->AddComponent<RectTransform>();
    return go;
}

// The root passed in should already be inactive, since nothing here switches the item itself off;
// only its outline starts disabled.
GameObject* ItemTemplate(Scene& s, Transform* root, const std::string& name, ItemType type,
                         const std::string& title, const std::string& icon, Color colour) {
    GameObject* go = s.CreateGameObject(name, root);
    auto* item = go->AddComponent<Item>();
    item->type = type;
    item->itemTitle = title;
    item->inventorySprite = Icon(icon, colour);
    go->AddComponent<BoxCollider>()->size = {kItemSize, kItemSize, kItemSize};
    go->AddComponent<Outline>()->SetEnabled(false);
    return go;
}

AudioSource* Sound(Scene& s, const std::string& name, float seconds) {
    auto* src = s.CreateGameObject(name)->AddComponent<AudioSource>();
    src->clip = Clip(name, seconds);
    return src;
}

}  // namespace

void AddProvisionalItemContent(Scene& s, GameMaster& gm) {
    // Without a Canvas the interface objects are still created, but as top-level objects outside
    // any canvas.
    GameObject* ui = s.FindIncludingInactive("Canvas");
    Transform* uiRoot = ui ? ui->transform() : nullptr;

    // The look-at label, shared by every item and container.
    GameObject* label = Child(s, "ItemLabel", uiRoot);
    label->tag = "ItemText";
    label->AddComponent<Text>();

    // The inventory bar.
    GameObject* bar = Child(s, "InventoryCanvas", uiRoot);
    // The names count from 1 to 5, and each image has a count text with the same number. Alpha 0
    // makes the slots start out invisible.
    for (int i = 1; i <= 5; ++i) {
        GameObject* icon = Child(s, "InvImage" + std::to_string(i), bar->transform());
        icon->AddComponent<CanvasGroup>()->alpha = 0;
        icon->AddComponent<RawImage>();
        Child(s, "InventoryCount" + std::to_string(i), bar->transform())->AddComponent<Text>();
    }

    // The search button and the lock-picking controls.
    GameObject* actions = Child(s, "ActionsCanvas", uiRoot);
    GameObject* search = Child(s, "SearchButton", actions->transform());
    search->AddComponent<CanvasGroup>();
    search->AddComponent<SearchButton>();
    GameObject* lockUi = Child(s, "LockpickActionsCanvas", uiRoot);
    // Only the Canvas component is disabled; the object and its two buttons stay active and can be
    // found and wired below.
    lockUi->AddComponent<Canvas>()->SetEnabled(false);
    auto* turn = Child(s, "LockTurnButton", lockUi->transform())->AddComponent<Text>();
    turn->text = "Turn";
    auto* cancel = Child(s, "LockCancelButton", lockUi->transform())->AddComponent<Text>();
    cancel->text = "Cancel";
    gm.lockTurnButton = turn;
    gm.lockCancelButton = cancel;
    // If the padlock is not in the scene, gm.lockpickable is left as it was.
    if (GameObject* padlock = s.FindIncludingInactive("Lockpick Padlock Rusted"))
        gm.lockpickable = padlock->AddComponent<BrasswickLockpickable>();

    // Sounds of picking up and searching.
    gm.itemPickUp = Sound(s, "pickup", 0.5f);
    gm.searchSound = Sound(s, "search", 6.5f);
    gm.searchHardSound = Sound(s, "force", 9);

    // Item templates under a switched-off root.
    GameObject* templates = s.CreateGameObject("ItemTemplates");
    // Switched off before the first template is added, so no template is ever active in the scene,
    // not even while it is being built.
    templates->SetActive(false);
    Transform* t = templates->transform();
    gm.keyPrefab = ItemTemplate(s, t, "Key", ItemType::Key, "Key", "key", {0.85f, 0.7f, 0.2f});
    gm.crowbarPrefab =
        ItemTemplate(s, t, "Crowbar", ItemType::Crowbar, "Crowbar", "crowbar", {0.6f, 0.15f, 0.1f});
    gm.lokcPickPrefab =
        ItemTemplate(s, t, "Lockpick", ItemType::Lockpick, "Lockpick", "lockpick", {0.7f, 0.7f, 0.75f});
    gm.dollPrefab = ItemTemplate(s, t, "Doll", ItemType::Doll, "Voodoo Doll", "doll", {0.45f, 0.3f, 0.2f});

    // A row of crates, containers 1 to 27.
    for (int k = 1; k <= kContainers; ++k) {
        GameObject* crate = s.CreateGameObject("Crate " + std::to_string(k));
        // With 27 crates the middle is (27 + 1) / 2 = 14, so crate 1 stands at x = -13 * 1.2 =
        // -15.6, crate 14 at 0 and crate 27 at 15.6. Neighbours are 1.2 apart and 0.8 wide, which
        // leaves a gap of 0.4. Half the size as height rests each crate on y = 0.
        float x = (static_cast<float>(k) - (kContainers + 1) / 2.0f) * kContainerSpacing;
        crate->transform()->SetPosition({x, kContainerSize / 2, kContainerRowZ});
        crate->AddComponent<BoxCollider>()->size = {kContainerSize, kContainerSize, kContainerSize};
        crate->AddComponent<Outline>()->SetEnabled(false);
        crate->AddComponent<Container>()->containerId = k;
    }
}

}  // namespace nyx
