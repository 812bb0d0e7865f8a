// The Summon button in the shipped level: the reward screen and what it gives, the cool-down
// (through the pause menu and a scene load), a load that fails, and the draw of the summoned item.
#include <map>

#include "frontend/AdManager.h"
#include "platform/services/RewardedAds.h"
#include "spells/SpellsLevelFixture.h"

namespace nyx::test {
namespace {

class RewardsLevel : public SpellsLevel {
protected:
    void SetUp() override {
        auto s = std::make_unique<DesktopRewardedAds>();
        // Taken before the move, which leaves s empty; the service owns the object from then on.
        ads = s.get();
        // Installed before the level is set up, because the manager already loads its first
        // advertisement during the level start.
        RewardedAds::Install(std::move(s));
        SpellsLevel::SetUp();
    }
    void TearDown() override {
        // The reverse of SetUp: the level goes first, so its objects still have the service while
        // they are torn down.
        SpellsLevel::TearDown();
        RewardedAds::Install(nullptr);
    }
    AdManager* Manager() const { return gm->adManager.get(); }
    // The screen counts as shown when its object can be found in the scene; closing it must make
    // the object disappear.
    bool ScreenShown() const { return Find("RewardScreen") != nullptr; }

    DesktopRewardedAds* ads = nullptr;
};

TEST_F(RewardsLevel, TheRewardScreenSummonsADollOrALockpickAfterItsCountdown) {
    ASSERT_NE(Manager(), nullptr);
    EXPECT_TRUE(Manager()->CanShowRewaredAd()) << "loaded during the level start";
    EXPECT_FLOAT_EQ(Alpha("RewardButton"), 1);
    Tap("RewardButton");
    EXPECT_TRUE(ScreenShown());
    EXPECT_NEAR(StaticVariables::rewaredTimeElapsed, 45 - 2.0f / 60, 1e-3f);  // the tap's frames
    EXPECT_FLOAT_EQ(Alpha("RewardButton"), 0.3f);
    // The countdown is five seconds. With the tap's two frames this is 4.83 s, just before the
    // reward; the next 0.3 s pass it.
    RunSeconds(4.8f);
    EXPECT_TRUE(gm->inventory.empty());
    RunSeconds(0.3f);
    ASSERT_EQ(gm->inventory.size(), 1u);
    Item* got = gm->inventory[0];
    EXPECT_EQ(got->itemId, 100);
    EXPECT_TRUE(got->type == ItemType::Doll || got->type == ItemType::Lockpick);
    EXPECT_EQ(got->transform()->position(), (Vector3{-10, -10, -10})) << "carried items are parked";
    EXPECT_TRUE(ScreenShown()) << "the screen waits for its Close";
    Tap("AdCloseButton");
    Frames(1);
    EXPECT_FALSE(ScreenShown());
    RunSeconds(1);
    EXPECT_TRUE(Manager()->rewardedAd->IsLoaded()) << "the next advertisement loads at once";
    EXPECT_FLOAT_EQ(Alpha("RewardButton"), 0.3f) << "but the cool-down holds the button";
    // The advertisement is loaded, so only the cool-down can refuse this tap.
    Tap("RewardButton");
    EXPECT_EQ(Hint(), "You can summon item every 2 minutes.");
    EXPECT_FALSE(ScreenShown());
    // After the cool-down the next summon has the next id.
    RunUntil([&] { return Manager()->CanShowRewaredAd(); }, 45);
    EXPECT_FLOAT_EQ(Alpha("RewardButton"), 1);
    Tap("RewardButton");
    RunSeconds(5.1f);
    ASSERT_EQ(gm->inventory.size(), 2u);
    EXPECT_EQ(gm->inventory[1]->itemId, 101);
}

TEST_F(RewardsLevel, ClosingTheScreenEarlySummonsNothingAndTheCooldownStillRuns) {
    Tap("RewardButton");
    RunSeconds(2);
    // Closed after two of the five seconds. The six that follow would be enough for a countdown
    // that had kept running to give its item.
    Tap("AdCloseButton");
    RunSeconds(6);
    EXPECT_TRUE(gm->inventory.empty());
    // Ids are handed out from 100 on, so 99 means that none was used up.
    EXPECT_EQ(gm->lastItemId, 99);
    // Eight seconds have run, plus two frames for each of the two taps.
    EXPECT_NEAR(StaticVariables::rewaredTimeElapsed, 45 - 8 - 4.0f / 60, 0.05f);
}

TEST_F(RewardsLevel, TheCooldownRunsWhilePausedAndOutlivesASceneLoad) {
    Tap("RewardButton");
    RunSeconds(5.1f);
    Tap("AdCloseButton");
    Tap("MenuButton");
    ASSERT_EQ(Alpha("Menu"), 1) << "the pause menu is open";
    float before = StaticVariables::rewaredTimeElapsed;
    RunSeconds(10);
    EXPECT_NEAR(StaticVariables::rewaredTimeElapsed, before - 10, 0.02f);
    // To the main menu and into the level again: the cool-down goes on from where it was.
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("MainMenu", error)) << error;
    Frames(30);
    float left = StaticVariables::rewaredTimeElapsed;
    // The 30 frames in the main menu last half a second, ten times the tolerance, so this also
    // shows that the cool-down stands still there.
    EXPECT_NEAR(left, before - 10, 0.05f);
    StartLevel();
    EXPECT_TRUE(Manager()->rewardedAd && Manager()->rewardedAd->IsLoaded());
    EXPECT_FALSE(Manager()->CanShowRewaredAd());
    EXPECT_FLOAT_EQ(Alpha("RewardButton"), 0.3f);
    float ready = RunUntil([&] { return Manager()->CanShowRewaredAd(); }, 60);
    // The 32 frames are the part of the cool-down that passes during StartLevel.
    EXPECT_NEAR(ready, left - 32.0f / 60, 0.1f);
}

TEST_F(RewardsLevel, AFailedLoadKeepsTheButtonDimmedUntilTheLevelIsLoadedAgain) {
    // Given before the level starts, so that it hits the load made during the start.
    Run("ads fail");
    StartLevel();
    // Three seconds without a new attempt: the failed load is not repeated within the level.
    RunSeconds(3);
    EXPECT_FALSE(Manager()->rewardedAd->IsLoaded());
    EXPECT_FLOAT_EQ(Alpha("RewardButton"), 0.3f);
    Tap("RewardButton");
    // No summon was made in this test, yet the refusal shows the same hint as during the
    // cool-down.
    EXPECT_EQ(Hint(), "You can summon item every 2 minutes.");
    EXPECT_FALSE(ScreenShown());
    StartLevel();
    EXPECT_TRUE(Manager()->CanShowRewaredAd());
    EXPECT_FLOAT_EQ(Alpha("RewardButton"), 1);
}

TEST_F(RewardsLevel, SummonsAreSevenDollsInTenAndTheRestLockpicks) {
    // Each summon draws from a generator seeded by the millisecond clock, which moves on a frame.
    std::map<ItemType, int> got;
    constexpr int kDraws = 600;
    for (int i = 0; i < kDraws; ++i) {
        // Called directly, past the advertisement and the cool-down, so that hundreds of draws
        // take only a frame each.
        gm->AddReward();
        Frames(1);
    }
    for (const Ref<Item>& item : gm->inventory)
        ++got[item->type];
    ASSERT_EQ(gm->inventory.size(), static_cast<size_t>(kDraws));
    EXPECT_EQ(got[ItemType::Doll] + got[ItemType::Lockpick], kDraws) << "never keys or crowbars";
    // Allows 384 to 456 dolls in 600 draws. The standard deviation is about 0.019, so the margin
    // is roughly three of them.
    EXPECT_NEAR(got[ItemType::Doll] / double(kDraws), 0.7, 0.06);
    EXPECT_EQ(gm->lastItemId, 99 + kDraws);
    EXPECT_EQ(Count(ItemType::Doll), got[ItemType::Doll]) << "a summoned doll counts for the spells at once";
}

}  // namespace
}  // namespace nyx::test
