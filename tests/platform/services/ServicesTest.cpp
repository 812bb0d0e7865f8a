// The desktop platform services: the video player's started event and the rewarded ads with
// their reward screen.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/services/RewardScreen.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/VideoSource.h"
#include "platform/ui/Text.h"

namespace nyx {
namespace {

// The source begins to play without a call to Play, but isPlaying() stays false until a frame has
// run. Stop followed by Play counts as a new play and raises the event again.
TEST(VideoService, StartedIsRaisedOnceAfterTheFirstFrameOfEachPlay) {
    Engine engine(EngineOptions{}, std::make_unique<VirtualClock>(0));
    auto* video = engine.scenes().active().CreateGameObject("Video")->AddComponent<VideoSource>();
    int started = 0;
    video->started += [&](VideoSource&) { ++started; };
    EXPECT_FALSE(video->isPlaying());
    EXPECT_EQ(started, 0);
    engine.RunFrames(1);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(video->isPlaying());
    // Sixty frames make one second. The time is then 1.0, not 61/60, so the frame that raised
    // started does not advance it.
    engine.RunFrames(60);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(video->time(), 1.0, 1e-4);
    video->Stop();
    video->Play();
    engine.RunFrames(2);
    EXPECT_EQ(started, 2);
}

// Installs the desktop ad service for each test and drives it with an engine on a virtual clock,
// so load times and the countdown pass by running frames instead of waiting.
class AdService : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = std::make_unique<DesktopRewardedAds>();
        // Taken before the move, which leaves s null; the service belongs to RewardedAds from then
        // on.
        ads = s.get();
        RewardedAds::Install(std::move(s));
        engine = std::make_unique<Engine>(EngineOptions{}, std::make_unique<VirtualClock>(0));
    }
    void TearDown() override {
        // Undoes SetUp in reverse, so the engine goes away while the ad service is still
        // installed.
        engine.reset();
        RewardedAds::Install(nullptr);
    }
    /// An advertisement that records its events in `events`.
    std::shared_ptr<RewardedAd> Watched(const std::string& unit) {
        // Each handler appends one word and a space, so a single string comparison checks which
        // events came, how often and in what order. The handlers capture the fixture, and the
        // caller holds the returned advertisement.
        auto ad = RewardedAds::Get().CreateRewardedAd(unit);
        ad->OnAdLoaded += [this](RewardedAd&) { events += "loaded "; };
        ad->OnAdFailedToLoad += [this](RewardedAd&, const std::string&) { events += "failed "; };
        ad->OnAdOpening += [this](RewardedAd&) { events += "opening "; };
        ad->OnUserEarnedReward += [this](RewardedAd&, const AdReward&) { events += "reward "; };
        ad->OnAdClosed += [this](RewardedAd&) { events += "closed "; };
        return ad;
    }
    DesktopRewardedAds* ads = nullptr;
    std::unique_ptr<Engine> engine;
    std::string events;
};

TEST_F(AdService, TheRewardScreenCountsDownAndRewardsOnlyACompletedShowing) {
    int inits = 0;
    // Only a Ready status adds 1, so a callback with another status would leave the count at 0.
    RewardedAds::Get().Initialize([&](AdInitStatus s) { inits += s == AdInitStatus::Ready; });
    EXPECT_EQ(inits, 0);  // delivered from the frame, not from the call
    engine->RunFrames(1);
    EXPECT_EQ(inits, 1);

    // Closed after the countdown: rewarded at its end, closed only when dismissed; closed
    // half-way: no reward.
    struct Case {
        // Seconds from Show to the press on the close button; the countdown lasts 5.
        float closeAfter;
        const char* events;
    } cases[] = {{7.0f, "loaded opening reward closed "}, {2.0f, "loaded opening closed "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        events.clear();
        auto ad = Watched("unit-from-the-settings");
        ad->Show();  // not loaded yet: nothing
        ad->LoadAd(AdRequest{});
        // Brackets the load time: not ready after 0.4 s, ready after 0.6 s.
        engine->RunSeconds(0.4f);
        EXPECT_FALSE(ad->IsLoaded());
        engine->RunSeconds(0.2f);
        ASSERT_TRUE(ad->IsLoaded());
        ad->Show();
        // A showing uses up the loaded ad at once, so another one needs a new LoadAd.
        EXPECT_FALSE(ad->IsLoaded());
        Scene& s = engine->scenes().active();
        GameObject* countdown = s.Find("RewardCountdown");
        ASSERT_NE(countdown, nullptr);
        EXPECT_EQ(countdown->GetComponent<Text>()->text, "Your reward in 5 s");
        EXPECT_TRUE(ads->screenOpen());
        // Stops short of the countdown's end in both cases, after 4.9 s for 7 and after 2 s for 2,
        // so no reward may have come yet.
        engine->RunSeconds(std::min(c.closeAfter, 4.9f));
        EXPECT_EQ(events, "loaded opening ");
        if (c.closeAfter > 5) {
            // The 0.1 s left is shown rounded up. The next run adds 7 - 4.9 = 2.1 s and crosses
            // the end of the countdown.
            EXPECT_EQ(countdown->GetComponent<Text>()->text, "Your reward in 1 s");
            engine->RunSeconds(c.closeAfter - 4.9f);
            EXPECT_EQ(events, "loaded opening reward ");  // the screen waits for Close
        }
        s.Find("AdCloseButton")->GetComponent<RewardScreenClose>()->OnPointerDown(PointerEvent{});
        engine->RunFrames(2);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(s.Find("RewardScreen"), nullptr);
        EXPECT_FALSE(ads->screenOpen());
        // Longer than the whole countdown, so a timer still running after the early close would
        // show up here as a late reward.
        engine->RunSeconds(6);
        EXPECT_EQ(events, c.events);
    }
    // One showing per case; the Show calls made before loading are not counted.
    EXPECT_EQ(ads->timing().showings, 2);
}

TEST_F(AdService, AForcedFailureFailsOneLoadAndLosingTheScreenDismissesTheShowing) {
    // The flag holds for one load: the second LoadAd below, on the same ad, succeeds.
    ads->timing().failNextLoad = true;
    auto ad = Watched("unit");
    ad->LoadAd(AdRequest{});
    engine->RunSeconds(1);
    EXPECT_EQ(events, "failed ");
    EXPECT_FALSE(ad->IsLoaded());
    engine->RunSeconds(5);
    EXPECT_FALSE(ad->IsLoaded());  // not retried

    events.clear();
    ad->LoadAd(AdRequest{});
    engine->RunSeconds(1);
    ad->Show();
    engine->RunSeconds(1);
    // What a scene load does to the screen's objects.
    engine->scenes().active().Destroy(engine->scenes().active().Find("RewardScreenCanvas"));
    // The showing was 1 s into its countdown, so it ends with closed and without a reward.
    engine->RunFrames(2);
    EXPECT_EQ(events, "loaded opening closed ");
}

TEST_F(AdService, WithoutAnAdUnitTheLoadFailsAndAReleasedAdRaisesNothing) {
    auto missing = Watched("");
    missing->LoadAd(AdRequest{});
    engine->RunSeconds(1);
    EXPECT_EQ(events, "failed ");
    EXPECT_FALSE(missing->IsLoaded());

    events.clear();
    auto ad = Watched("unit");
    ad->LoadAd(AdRequest{});
    engine->RunSeconds(1);
    ad->Show();
    // Show has already raised opening, with no frame run in between. The 5 s that follow cover the
    // countdown, yet neither reward nor closed is added.
    ad.reset();  // its owner went away mid-showing
    engine->RunSeconds(5);
    EXPECT_EQ(events, "loaded opening ");
}

}  // namespace
}  // namespace nyx
