/*
 * Checks what carrying an item changes: the numbered slots on screen, the slot list in the console
 * state, the item's own components and the alpha of the spell buttons. The tests fill the
 * inventory through Carry or PickUpItem and call DrawInventory before they compare slots or
 * buttons. Removal and pick-up are then checked against the same GameMaster, which holds the
 * inventory and the key count.
 */
#include "ItemsFixture.h"
#include "platform/app/Console.h"
#include "platform/physics/Collider.h"
#include "platform/ui/CanvasGroup.h"
#include "spells/SkillButton.h"

namespace nyx {
namespace {

using test::ItemsTest;

struct SlotView {
    float alpha;
    const Texture* icon;
    std::string count;
};

class ItemsInventory : public ItemsTest {
protected:
    // Slots count from 1, and n must have both an InvImage and an InventoryCount object, because
    // the lookups are used unchecked.
    SlotView Slot(int n) {
        GameObject* icon = scene().Find("InvImage" + std::to_string(n));
        GameObject* count = scene().Find("InventoryCount" + std::to_string(n));
        return {icon->GetComponent<CanvasGroup>()->alpha, icon->GetComponent<RawImage>()->texture.get(),
                count->GetComponent<Text>()->text};
    }
    // Every type except Key gets the lockpick's sprite, so only Key and Lockpick make sense here.
    const Texture* Icon(ItemType t) {
        GameObject* tmpl = t == ItemType::Key ? gm->keyPrefab.get() : gm->lokcPickPrefab.get();
        return tmpl->GetComponent<Item>()->inventorySprite.get();
    }
    // A null icon stands for an empty slot and also expects alpha 0; pass "" as its count.
    void ExpectSlot(int n, const Texture* icon, const char* count) {
        SlotView s = Slot(n);
        EXPECT_EQ(s.alpha, icon ? 1.0f : 0.0f) << "slot " << n;
        EXPECT_EQ(s.icon, icon) << "slot " << n;
        EXPECT_EQ(s.count, count) << "slot " << n;
    }
};

TEST_F(ItemsInventory, SlotsInOrderOfFirstPickAndTheLatestIsRemoved) {
    Ref<Item> pick1 = Carry(ItemType::Lockpick);
    Carry(ItemType::Key);
    Ref<Item> pick2 = Carry(ItemType::Lockpick);
    gm->DrawInventory();
    ExpectSlot(1, Icon(ItemType::Lockpick), "2");
    ExpectSlot(2, Icon(ItemType::Key), "1");
    for (int n = 3; n <= 5; ++n)
        ExpectSlot(n, nullptr, "");
    EXPECT_EQ(gm->keyCount, 1);

    // The console list counts from 0, so slots[0] describes InvImage1. An empty slot has a null
    // type.
    Json slots = Console::State()["slots"];
    EXPECT_EQ(slots[0], (Json{{"type", "Lockpick"}, {"count", 2}, {"alpha", 1.0f}}));
    EXPECT_EQ(slots[1]["type"], "Key");
    EXPECT_EQ(slots[2]["type"], nullptr);

    gm->RemoveItem(ItemType::Lockpick);  // the one picked up last
    Frames(1);
    // The test still holds pick2, so a false value here shows that a Ref does not keep its item
    // alive.
    EXPECT_FALSE(pick2);
    EXPECT_TRUE(pick1);
    gm->RemoveItem(ItemType::Doll);  // not carried: nothing
    EXPECT_EQ(gm->inventory.size(), 2u);
    gm->RemoveItem(ItemType::Lockpick);
    gm->DrawInventory();
    // With the last lockpick gone its slot closes up, and the key moves from slot 2 to slot 1.
    ExpectSlot(1, Icon(ItemType::Key), "1");
    ExpectSlot(2, nullptr, "");
    EXPECT_FALSE(gm->CheckItem(ItemType::Lockpick));
    EXPECT_TRUE(gm->CheckItem(ItemType::Key));
}

TEST_F(ItemsInventory, PickedUpItemsAreParkedAndHidden) {
    Item* doll = Spawn(ItemType::Doll, InView(5));
    gm->PickUpItem(doll);
    EXPECT_EQ(doll->transform()->position(), kParkingPosition);
    EXPECT_FALSE(doll->enabled());
    EXPECT_FALSE(doll->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(doll->GetComponent<Outline>()->enabled());
    // Still found by a search of all items, with its identity.
    doll->itemId = 42;
    bool found = false;
    for (Item* i : FindObjectsOfType<Item>())
        found |= i == doll && i->itemId == 42;
    EXPECT_TRUE(found);

    // After the end of the game a pick-up is ignored: the doll stays the only carried item and the
    // key stays enabled.
    gm->gameOverVar = true;
    Item* late = Spawn(ItemType::Key, InView(5));
    gm->PickUpItem(late);
    EXPECT_EQ(gm->inventory.size(), 1u);
    EXPECT_TRUE(late->enabled());
}

TEST_F(ItemsInventory, SpellButtonsFollowTheCarriedDolls) {
    GameObject* a = scene().CreateGameObject("FreezeButton");
    a->AddComponent<CanvasGroup>();
    auto* three = a->AddComponent<SkillButton>();
    three->requiredDoll = 3;
    GameObject* b = scene().CreateGameObject("SilenceButton");
    b->AddComponent<CanvasGroup>();
    auto* four = b->AddComponent<SkillButton>();
    four->requiredDoll = 4;
    gm->skills = {three, four};
    // Three dolls meet a requirement of 3 exactly, so that button is fully opaque, while the one
    // that needs 4 stays dimmed.
    for (int i = 0; i < 3; ++i)
        Carry(ItemType::Doll);
    gm->DrawInventory();
    EXPECT_FLOAT_EQ(a->GetComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(b->GetComponent<CanvasGroup>()->alpha, 0.3f);
}

}  // namespace
}  // namespace nyx
