/*
 * Runs console commands and hand-made changes on the started level, then checks them against the
 * JSON that Console::State builds from the live items and containers.
 */
#include "ItemsFixture.h"
#include "platform/app/Console.h"

namespace nyx {
namespace {

using test::ItemsTest;

TEST_F(ItemsTest, GiveSummonsCarriedItemsFromIdHundredUp) {
    EXPECT_EQ(Console::Execute("give Lockpick 2").status, CommandResult::Status::Ok);
    EXPECT_EQ(Console::Execute("give doll").status, CommandResult::Status::Ok);
    Json state = Console::State();
    // Ids run on from one command to the next: the two lockpicks take 100 and 101, the doll 102.
    EXPECT_EQ(state["inventory"],
              (Json::parse(R"([{"itemId":100,"type":"Lockpick"},{"itemId":101,"type":"Lockpick"},
                                                   {"itemId":102,"type":"Doll"}])")));
    // Items of one type share a slot, so three items fill two slots.
    EXPECT_EQ(state["slots"][0]["count"], 2);
    EXPECT_EQ(state["slots"][1]["type"], "Doll");
    int carried = 0;
    for (const Json& i : state["items"])
        if (i["itemId"].get<int>() >= 100) {
            EXPECT_EQ(i["where"], "carried");
            EXPECT_EQ(i["placeId"], 0);
            ++carried;
        }
    EXPECT_EQ(carried, 3);
    // In turn: no type, an unknown type, a zero count, a count that is no number, and one argument
    // too many.
    for (const char* bad : {"give", "give Sword", "give Key 0", "give Key many", "give Key 1 2"})
        EXPECT_EQ(Console::Execute(bad).status, CommandResult::Status::Malformed) << bad;
    // Still the three from before, so no refused command added an item.
    EXPECT_EQ(gm->inventory.size(), 3u);
}

TEST_F(ItemsTest, StateListsContainersWithTheirContents) {
    Container* c = ContainerWithId(9);
    c->lockType = LockType::Lockpick;
    c->unlockRange = std::make_shared<Container::UnlockRange>(0.25f, 0.55f);
    c->items = {Spawn(ItemType::Key)};
    c->items[0]->itemId = 77;
    Json state = Console::State();
    ASSERT_EQ(state["containers"].size(), 27u);
    Json nine;
    for (const Json& e : state["containers"])
        if (e["containerId"] == 9) nine = e;
    EXPECT_EQ(nine["lockType"], "Lockpick");
    EXPECT_EQ(nine["searched"], false);
    EXPECT_EQ(nine["items"], Json::array({77}));
    // The f suffix matters: 0.55 has no exact binary form, so a double literal would be a
    // different number from the stored float.
    EXPECT_EQ(nine["unlockRange"], Json::array({0.25f, 0.55f}));
    for (const Json& i : state["items"])
        if (i["itemId"] == 77) {
            EXPECT_EQ(i["where"], "container");
        }
}

}  // namespace
}  // namespace nyx
