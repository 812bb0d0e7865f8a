/*
 * Checks how GameMaster::CreateItems fills the level room, from scratch and from a SaveData.
 * LoadRoom loads the scene without running a frame, so the first two tests call CreateItems
 * themselves and inspect the result at once. The last test runs frames instead and lets the game
 * start on its own. ItemsById and ContainersById turn the scene's objects into maps, so the checks
 * can go by id.
 */
#include <map>
#include <set>

#include "ItemsFixture.h"
#include "save/SaveData.h"

namespace nyx {
namespace {

using test::EngineTest;

/// The integer yaw k in [lo, hi) with rotation == Euler(x, k, 0), if there is one.
std::optional<int> YawOf(Quaternion q, float x, int lo, int hi) {
    // The absolute value is needed because q and -q are the same rotation. The dot product is the
    // cosine of half the angle between the two, so a yaw one degree off gives about 0.99996 and
    // fails the limit; only the exact degree matches.
    for (int k = lo; k < hi; ++k)
        if (std::fabs(Quaternion::Dot(q, Quaternion::Euler(x, static_cast<float>(k), 0))) > 1 - 1e-6f)
            return k;
    return std::nullopt;
}

class ItemsPlacement : public EngineTest {
protected:
    /// Loads the level room (its containers draw their locks) without running a frame.
    GameMaster* LoadRoom() {
        // ASSERT macros return without a value and cannot be used in this function, so a failed
        // load is only recorded here and callers check the pointer for null.
        std::string error;
        EXPECT_TRUE(engine().scenes().LoadNow("SessionRoom", error)) << error;
        return GameMaster::Find();
    }
    std::map<int, Item*> ItemsById() {
        // Items that share an id overwrite each other, so a map smaller than expected can also
        // mean a duplicate id.
        std::map<int, Item*> out;
        for (Item* i : FindObjectsOfType<Item>())
            out[i->itemId] = i;
        return out;
    }
    std::map<int, Container*> ContainersById() {
        std::map<int, Container*> out;
        for (Container* c : FindObjectsOfType<Container>())
            out[c->containerId] = c;
        return out;
    }
};

TEST_F(ItemsPlacement, NewGameInvariantsOverManyClockSeeds) {
    const std::vector<ItemPlace> table = MakeItemPlaces();
    ASSERT_EQ(table.size(), 53u);
    std::map<LockType, int> locks;
    std::set<int> firstKeyContainers;
    constexpr int kSeeds = 80;
    for (int seed = 0; seed < kSeeds; ++seed) {
        engine().PauseThread(1000 + 37 * seed);  // a different millisecond clock for each session
        std::int64_t t0 = Time::TickCountMs();
        GameMaster* gm = LoadRoom();
        ASSERT_NE(gm, nullptr);
        EXPECT_GE(Time::TickCountMs() - t0, 27 * 10);  // one 10 ms pause per container
        t0 = Time::TickCountMs();
        gm->CreateItems(nullptr);
        // 17 items at 25 ms each make exactly 425 ms, so any other pause inside CreateItems would
        // fail this check.
        EXPECT_EQ(Time::TickCountMs() - t0, 17 * 25);

        std::map<int, Container*> containers = ContainersById();
        ASSERT_EQ(containers.size(), 27u);
        for (auto& [id, c] : containers) {
            ++locks[c->lockType];
            // The lower end lies in 0 to 0.7 and the width is 0.3, so the range ends at 1.0 at the
            // latest. Other locks must have no range at all.
            if (c->lockType == LockType::Lockpick) {
                ASSERT_TRUE(c->unlockRange);
                EXPECT_GE(c->unlockRange->Min(), 0.0f);
                EXPECT_LE(c->unlockRange->Min(), 0.7f);
                EXPECT_NEAR(c->unlockRange->Max() - c->unlockRange->Min(), 0.3f, 1e-6f);
            } else {
                EXPECT_FALSE(c->unlockRange);
            }
            for (const Ref<Item>& i : c->items) {
                ASSERT_TRUE(i);
                EXPECT_EQ(i->placeId, id) << "an item listed in container " << id;
                // Searching a crowbar-locked container takes a crowbar, so one must not be shut in
                // behind that lock.
                if (c->lockType == LockType::Crowbar) {
                    EXPECT_NE(i->type, ItemType::Crowbar) << "seed " << seed;
                }
            }
        }

        std::map<int, Item*> items = ItemsById();
        ASSERT_EQ(items.size(), 17u) << "seed " << seed;
        std::set<int> places;
        for (auto& [id, item] : items) {
            ASSERT_TRUE(id >= 1 && id <= 17);
            // Ids start at 1 but PlacedItemType counts from 0. Places work the same way: place 40
            // is table[39].
            EXPECT_EQ(item->type, PlacedItemType(id - 1));
            EXPECT_TRUE(places.insert(item->placeId).second) << "two items at place " << item->placeId;
            ASSERT_TRUE(item->placeId >= 1 && item->placeId <= 53);
            const ItemPlace& place = table[static_cast<size_t>(item->placeId - 1)];
            EXPECT_EQ(item->transform()->position(), place.position);
            // The loop above checks that listed items belong to their container; this is the other
            // direction, that an item placed in a container is listed there exactly once.
            if (place.type == PlaceType::Container) {
                const auto& inside = containers[place.containerId]->items;
                EXPECT_EQ(std::count(inside.begin(), inside.end(), Ref<Item>(item)), 1);
            }
            Quaternion q = item->transform()->rotation();
            // The upper yaw limits are exclusive: a lockpick may be turned 60 to 119 degrees.
            // Dolls use the same yaws with a pitch of -90.
            switch (item->type) {
                case ItemType::Key:
                    EXPECT_EQ(q, Quaternion::identity());
                    break;
                case ItemType::Crowbar:
                    EXPECT_TRUE(YawOf(q, 0, -40, 30)) << "seed " << seed;
                    break;
                case ItemType::Lockpick:
                    EXPECT_TRUE(YawOf(q, 0, 60, 120)) << "seed " << seed;
                    break;
                case ItemType::Doll:
                    EXPECT_TRUE(YawOf(q, -90, 60, 120)) << "seed " << seed;
                    break;
            }
        }
        ASSERT_TRUE(items[1]->placeId >= 1 && items[1]->placeId <= 25) << "seed " << seed;
        firstKeyContainers.insert(items[1]->placeId);
    }
    // About a third of each lock; the first key moves around containers 1 to 25.
    for (LockType t : {LockType::None, LockType::Crowbar, LockType::Lockpick}) {
        // 27 containers over 80 sessions give 2160 draws, so each lock must turn up between 584
        // and 863 times.
        double share = locks[t] / (27.0 * kSeeds);
        EXPECT_GT(share, 0.27) << LockTypeName(t);
        EXPECT_LT(share, 0.40) << LockTypeName(t);
    }
    EXPECT_GT(firstKeyContainers.size(), 10u);
}

TEST_F(ItemsPlacement, RestorePutsSavedItemsBackAndRecreatesSummonedOnes) {
    GameMaster* gm = LoadRoom();
    ASSERT_NE(gm, nullptr);
    SaveData save;
    // Each entry holds the item's id, its place, its angles and a letter for its type. Place 0
    // marks a summoned item.
    save.itemDatas = {
        {2, 40, {0, 0, 0}, "K"},                               // a key lying at place 40
        {5, 3, {0, 0, 0}, "K"},                                // a key inside container 3
        {9, 53, {0, 75, 0}, "L"},                              // a lockpick at place 53, turned 75 degrees
        {104, 0, {0, 10, 0}, "D"},                             // summoned
        {120, 0, {0, 0, 0}, "K"},                              // summoned keys do not exist: nothing
        {101, 0, {0, 0, 0}, "L"},  {13, 999, {0, 0, 0}, "D"},  // its place is gone: a random one
    };
    gm->CreateItems(&save);
    std::map<int, Item*> items = ItemsById();
    std::set<int> ids;
    for (auto& [id, item] : items)
        ids.insert(id);
    // Only saved items come back, so the other placed ids are missing, and the summoned key 120 is
    // skipped.
    EXPECT_EQ(ids, (std::set<int>{2, 5, 9, 13, 101, 104}));

    EXPECT_EQ(items[2]->placeId, 40);
    EXPECT_EQ(items[2]->transform()->position(), MakeItemPlaces()[39].position);
    EXPECT_EQ(items[5]->placeId, 3);
    // The map is a temporary, but the list belongs to the container in the scene, so the reference
    // stays valid.
    const auto& inside = ContainersById()[3]->items;
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].get(), items[5]);
    EXPECT_EQ(items[9]->type, ItemType::Lockpick);
    EXPECT_NEAR(items[9]->transform()->eulerAngles().y, 75, 1e-3);
    EXPECT_TRUE(items[13]->placeId >= 1 && items[13]->placeId <= 53);
    // The replacement place for item 13 must not be one that another saved item already holds.
    EXPECT_NE(items[13]->placeId, 40);
    EXPECT_NE(items[13]->placeId, 3);
    EXPECT_NE(items[13]->placeId, 53);
    // Its angles are drawn anew as well: the saved ones were all zero, which is not a valid pose
    // for a placed doll.
    EXPECT_TRUE(YawOf(items[13]->transform()->rotation(), -90, 60, 120));

    EXPECT_EQ(items[104]->type, ItemType::Doll);
    EXPECT_EQ(items[104]->placeId, 0);
    // A summoned item returns at the origin without rotation; its saved yaw of 10 degrees is not
    // applied.
    EXPECT_EQ(items[104]->transform()->position(), Vector3::zero());
    EXPECT_EQ(items[104]->transform()->rotation(), Quaternion::identity());
    EXPECT_EQ(items[101]->type, ItemType::Lockpick);
    // The highest id actually created counts, not the 120 of the skipped key.
    EXPECT_EQ(gm->lastItemId, 104);
}

TEST_F(ItemsPlacement, NewGameCarriesTheStartItems) {
    GameMaster* gm = LoadRoom();
    ASSERT_NE(gm, nullptr);
    gm->targetTime = 1e6f;
    GameObject* start = Instantiate(*gm->lokcPickPrefab, {3, 0, 3}, Quaternion::identity());
    // Id 50 lies outside the placed ids 1 to 17, so the start item cannot replace one of them in
    // ItemsById.
    start->GetComponent<Item>()->itemId = 50;
    gm->startItems = {start->GetComponent<Item>()};
    engine().RunFrames(30);
    ASSERT_TRUE(gm->player->gameStarted);
    // The 17 placed items plus the start item, which a search still finds although it is already
    // carried.
    EXPECT_EQ(ItemsById().size(), 18u);
    ASSERT_EQ(gm->inventory.size(), 1u);
    EXPECT_EQ(gm->inventory[0]->itemId, 50);
    EXPECT_EQ(scene().Find("InventoryCount1")->GetComponent<Text>()->text, "1");
}

}  // namespace
}  // namespace nyx
