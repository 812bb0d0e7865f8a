/*
 * Checks how looking at an item or a container drives the shared label, the object's outline and
 * the GameMaster's current item or container. The first test calls SeeObject and LoseObject by
 * hand to go through the label variants. The others move objects in front of the camera and run a
 * frame, so that the look ray has to find or lose the target itself.
 */
#include "ItemsFixture.h"
#include "platform/app/Console.h"
#include "platform/physics/BoxCollider.h"

namespace nyx {
namespace {

using test::ItemsTest;

TEST_F(ItemsTest, LabelTextsAndPositions) {
    struct ItemCase {
        const char* title;
        const char* text;
        float x;
    };
    // Each item is spawned as a Key and only its title changes, so the text and the label's x
    // offset must both follow itemTitle and not the type.
    for (ItemCase c : {ItemCase{"Key", "Pick Up (Key)", -174}, ItemCase{"Crowbar", "Pick Up (Crowbar)", -214},
                       ItemCase{"Lockpick", "Pick Up (Lockpick)", -217},
                       ItemCase{"Voodoo Doll", "Pick Up (Voodoo Doll)", -262},
                       ItemCase{"Candle", "Pick Up (Candle)", -160}}) {
        Item* item = Spawn(ItemType::Key);
        item->itemTitle = c.title;
        item->SeeObject();
        EXPECT_EQ(labelText->text, c.text);
        EXPECT_EQ(labelRect->anchoredPosition, Vector2(c.x, 0)) << c.title;
        EXPECT_TRUE(labelText->enabled());
        EXPECT_TRUE(item->myOutline->enabled());
        EXPECT_EQ(gm->currentItem.get(), item);
        // Letting go in each round clears the label, the outline and the current item, so the next
        // case cannot pass on leftovers.
        item->LoseObject();
        EXPECT_FALSE(labelText->enabled());
        EXPECT_FALSE(item->myOutline->enabled());
        EXPECT_EQ(gm->currentItem.get(), nullptr);
    }

    struct ContainerCase {
        LockType lock;
        bool searched;
        const char* text;
        float x;
    };
    Container* c = ContainerWithId(1);
    // The lock outranks the searched flag: a container with a Lockpick lock and searched set still
    // reads "Search (Locked)" at -199, and "Search (Empty)" needs LockType::None.
    for (ContainerCase k : {ContainerCase{LockType::Lockpick, false, "Search (Locked)", -199},
                            ContainerCase{LockType::Crowbar, false, "Search (Stucked)", -205},
                            ContainerCase{LockType::None, true, "Search (Empty)", -191},
                            ContainerCase{LockType::None, false, "Search", -125},
                            ContainerCase{LockType::Lockpick, true, "Search (Locked)", -199},
                            ContainerCase{LockType::Crowbar, true, "Search (Stucked)", -205}}) {
        c->lockType = k.lock;
        c->searched = k.searched;
        c->SeeObject();
        EXPECT_EQ(labelText->text, k.text);
        EXPECT_EQ(labelRect->anchoredPosition, Vector2(k.x, 0)) << k.text;
        EXPECT_TRUE(labelText->enabled());
        EXPECT_TRUE(c->myOutline->enabled());
        EXPECT_EQ(gm->currentContainer.get(), c);
        c->LoseObject();
        EXPECT_FALSE(labelText->enabled());
        EXPECT_FALSE(c->myOutline->enabled());
        EXPECT_EQ(gm->currentContainer.get(), nullptr);
    }
}

TEST_F(ItemsTest, LookAtFollowsTheRayWithinReach) {
    Container* c = LookAtContainer(4, LockType::Crowbar);
    EXPECT_EQ(gm->currentContainer.get(), c);
    Json look = Console::State()["lookAt"];
    EXPECT_EQ(look["kind"], "container");
    EXPECT_EQ(look["id"], 4);
    EXPECT_EQ(look["label"]["text"], "Search (Stucked)");
    EXPECT_EQ(look["label"]["x"], -205);
    EXPECT_EQ(look["label"]["visible"], true);
    EXPECT_EQ(look["outline"], true);

    // From the container straight to an item: the container lets go in the same frame.
    c->transform()->SetPosition({0, -50, 0});
    Item* key = Spawn(ItemType::Key, InView(0.8f));
    Frames(1);
    EXPECT_EQ(gm->currentContainer.get(), nullptr);
    EXPECT_FALSE(c->myOutline->enabled());
    EXPECT_EQ(gm->currentItem.get(), key);
    EXPECT_EQ(labelText->text, "Pick Up (Key)");
    EXPECT_TRUE(key->myOutline->enabled());

    // Out of reach.
    key->transform()->SetPosition(InView(2.2f));  // the ray reaches 1.5 m past the near plane
    Frames(1);
    EXPECT_EQ(gm->currentItem.get(), nullptr);
    EXPECT_FALSE(labelText->enabled());
    EXPECT_FALSE(key->myOutline->enabled());

    // An object that is both counts as a container.
    key->gameObject()->AddComponent<Container>()->containerId = 99;
    key->transform()->SetPosition(InView(0.8f));
    Frames(1);
    EXPECT_EQ(gm->currentItem.get(), nullptr);
    ASSERT_NE(gm->currentContainer.get(), nullptr);
    EXPECT_EQ(gm->currentContainer->containerId, 99);
}

TEST_F(ItemsTest, ColliderOneLevelBelowTheContainerCounts) {
    Container* c = ContainerWithId(5);
    // With the container's own collider off, the ray can reach it only through the lid, whose
    // direct parent it is.
    c->GetComponent<Collider>()->SetEnabled(false);
    c->transform()->SetPosition(InView(1.0f));
    GameObject* lid = scene().CreateGameObject("Lid", c->transform());
    // At local zero the lid sits where the container is, one metre into the view and within reach.
    lid->transform()->SetLocalPosition({0, 0, 0});
    lid->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    Frames(1);
    EXPECT_EQ(gm->currentContainer.get(), c);

    // Now the knob holds the only enabled collider, and the container is its grandparent. The
    // search for a container stops one level up, at the lid, so nothing is looked at and the label
    // goes out.
    lid->GetComponent<Collider>()->SetEnabled(false);
    GameObject* knob = scene().CreateGameObject("Knob", lid->transform());
    knob->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    Frames(1);
    EXPECT_EQ(gm->currentContainer.get(), nullptr);
    EXPECT_FALSE(labelText->enabled());
}

}  // namespace
}  // namespace nyx
