// The frame-rate governor: slow frames counted once the game has started, one reduction a run.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <filesystem>
#include <vector>

#include "frontend/PerformanceFix.h"
#include "platform/core/Asset.h"
#include "platform/core/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/services/Application.h"
#include "platform/ui/RectTransform.h"
#include "player/Player.h"
#include "session/GameMaster.h"
#include "session/StaticVariables.h"

namespace nyx {
namespace {

/// A clock whose frames last what the test says (1/60 s unless told otherwise).
class StepClock final : public Clock {
public:
    // Each frame takes one entry from the front. Once the queue is empty, frames last 1/60 s
    // again.
    std::deque<double> next;  // seconds of the coming frames
    double WallClockMs() override { return ms_; }
    std::int64_t TickCountMs() override { return static_cast<std::int64_t>(ms_); }
    // Moves the time on without waiting, so sleeping costs the test nothing.
    void Sleep(int ms) override { ms_ += ms; }
    double NextFrame() override {
        double s = 1.0 / 60.0;
        if (!next.empty()) {
            s = next.front();
            next.pop_front();
        }
        // The wall clock advances by the same amount the frame reports, which keeps the two in
        // step: a frame of 0.05 s adds 50 ms.
        ms_ += s * 1000.0;
        return s;
    }

private:
    double ms_ = 1'000'000;
};

class Governor : public ::testing::Test {
protected:
    // Screen, Application and StaticVariables are static, so each test first puts them into a
    // known state, with 1920 x 1080 as the full size that reductions are measured against.
    void SetUp() override {
        StaticVariables::Reset();
        Application::Reset();
        Screen::SetSize(1920, 1080);
        Screen::SetResolution(1920, 1080, true);
        dataDir_ = test::TempDir("governor");
        auto c = std::make_unique<StepClock>();
        // The engine owns the clock; this pointer is for queueing frame lengths while the engine
        // lives.
        clock = c.get();
        EngineOptions o;
        o.dataDir = dataDir_;
        engine = std::make_unique<Engine>(o, std::move(c));
        NewLevel();
    }
    void TearDown() override {
        // The engine goes before its data directory is deleted.
        engine.reset();
        std::filesystem::remove_all(dataDir_);
        StaticVariables::Reset();
        Screen::SetSize(1280, 720);
        Screen::SetResolution(1280, 720, true);
    }
    /// A fresh level room with a governor; the game counts as started.
    void NewLevel(bool started = true) {
        std::string error;
        ASSERT_TRUE(engine->scenes().LoadNow("SessionRoom", error)) << error;
        gm = GameMaster::Find();
        Scene& s = engine->scenes().active();
        // The governor, its game master and both labels are in place before EndLoad, and the frame
        // that follows is the first one to run with them.
        s.BeginLoad();
        fix = s.CreateGameObject("PerformanceFix")->AddComponent<PerformanceFix>();
        fix->gm = gm;
        fix->isDebug = true;
        fix->fpsLabel = s.CreateGameObject("FpsLabel")->AddComponent<Text>();
        fix->resLabel = s.CreateGameObject("ResLabel")->AddComponent<Text>();
        s.EndLoad();
        engine->RunFrames(1);
        // Set after that frame, which therefore falls before the start and does not take one of
        // the nine places in the window.
        gm->player->gameStarted = started;
    }
    /// Runs one frame per rate (frames per second).
    void FramesAt(std::initializer_list<double> rates) {
        for (double r : rates) {
            // One length queued, one frame run, so the queue never gets ahead of the frames. A
            // rate of 20 becomes 0.05 s.
            clock->next.push_back(1.0 / r);
            engine->RunFrames(1);
        }
    }
    int Width() const { return Screen::currentResolution().width; }

    std::string dataDir_;
    StepClock* clock = nullptr;
    std::unique_ptr<Engine> engine;
    GameMaster* gm = nullptr;
    PerformanceFix* fix = nullptr;
};

TEST_F(Governor, AsksForThreeHundredFramesAndNotesTheWidth) {
    EXPECT_EQ(Application::targetFrameRate(), 300);
    EXPECT_EQ(fix->oldRes, 1920);
    EXPECT_EQ(fix->resLabel->text, "1920");
}

TEST_F(Governor, OnlyFramesOfASlowStretchCountAndTheFourthReducesOnce) {
    // Runs of frames at one rate each; a frame counts once the median of the last nine is slow too.
    struct Run {
        double rate;
        int frames;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;
        int slowCounted;
        int width;
    };
    // With nine frames in the window, a slow median takes five slow ones. Twelve frames at 20
    // count from the ninth on: 9, 10, 11 and 12 make four. Six slow frames after fast ones count
    // just the fifth and sixth, so two such stretches add up to four, however many fast frames lie
    // between. Four in a row never reach five. While the level comes in, the ninth frame does have
    // a slow median, but it is fast itself and does not count.
    const std::vector<Case> cases = {
        {"a slow machine: the fourth frame after the first nine", {{20, 12}}, 4, 1600},
        {"one short of it", {{20, 11}}, 3, 1920},
        {"the level coming in", {{1, 3}, {5, 2}, {60, 300}}, 0, 1920},
        {"a stall every fifth frame",
         {{60, 4},
          {2, 1},
          {60, 4},
          {2, 1},
          {60, 4},
          {2, 1},
          {60, 4},
          {2, 1},
          {60, 4},
          {2, 1},
          {60, 4},
          {2, 1},
          {60, 4},
          {2, 1},
          {60, 200}},
         0,
         1920},
        {"four at a time, nine in a row",
         {{60, 20}, {2, 4}, {60, 20}, {2, 4}, {60, 20}, {2, 4}, {60, 20}},
         0,
         1920},
        {"two short slow stretches a while apart", {{60, 20}, {20, 6}, {60, 200}, {20, 6}, {60, 5}}, 4, 1600},
        {"a slow stretch after a fast start", {{60, 100}, {15, 8}}, 4, 1600},
    };
    for (const Case& c : cases) {
        // Clears performanceFix; if it stayed set from a reducing case, the governor of the next
        // level would count nothing.
        StaticVariables::Reset();
        // Has to come before NewLevel, because the governor notes the width it finds when it
        // starts.
        Screen::SetResolution(1920, 1080, true);
        NewLevel();
        for (const Run& r : c.runs)
            for (int i = 0; i < r.frames; ++i)
                FramesAt({r.rate});
        EXPECT_EQ(fix->lowFpsCount, c.slowCounted) << c.what;
        EXPECT_EQ(Width(), c.width) << c.what;
        // The flag goes with the reduction: set where the width changed, clear where it did not.
        EXPECT_EQ(StaticVariables::performanceFix, c.width != 1920) << c.what;
    }
    // The last case has already reduced, so twelve more slow frames must leave the count and the
    // size alone.
    FramesAt({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    EXPECT_EQ(fix->fixCount, 1);  // done for the run
    EXPECT_EQ(Width(), 1600);
    EXPECT_EQ(Screen::currentResolution().height, 900);
}

TEST_F(Governor, StrongReductionAtAnAverageOfTenOrLess) {
    struct Case {
        double avg;
        int level, width, height;
    };
    // Ten itself still belongs to the strong level. The sizes match a division with the fraction
    // dropped: 1920 / 1.4 = 1371.4 and 1080 / 1.4 = 771.4 for level 2, 1920 / 1.2 = 1600 and 1080
    // / 1.2 = 900 for level 1.
    for (Case c : {Case{10.0, 2, 1371, 771}, Case{10.5, 1, 1600, 900}, Case{3.0, 2, 1371, 771}}) {
        // Full size again for each case, so that no result depends on the reduction before it.
        Screen::SetResolution(1920, 1080, true);
        fix->avgFps = c.avg;
        fix->changeResolution();
        EXPECT_EQ(fix->fixLevel, c.level) << c.avg;
        EXPECT_EQ(Width(), c.width) << c.avg;
        EXPECT_EQ(Screen::currentResolution().height, c.height) << c.avg;
    }
}

TEST_F(Governor, AverageStartsAtTheFirstRateThenHalvesTowardEachNewOne) {
    FramesAt({40});
    EXPECT_DOUBLE_EQ(fix->avgFps, 40);
    // (40 + 32) / 2 = 36.
    FramesAt({32});
    EXPECT_DOUBLE_EQ(fix->avgFps, 36);
    // The average goes 20.5, 12.75, 8.9 and on down. The reduction comes with the twelfth frame of
    // the test, when it is close to 5 and so well under ten.
    FramesAt({5, 5, 5, 5, 5, 5, 5, 5, 5, 5});  // the average falls toward 5: a strong reduction
    EXPECT_EQ(fix->fixCount, 1);
    EXPECT_EQ(fix->fixLevel, 2);
    EXPECT_EQ(Width(), 1371);
    FramesAt({5});
    EXPECT_EQ(fix->fpsLabel->text, "Fix level: 2 - 5 - 1");
    // The resolution label lags behind: a frame after the reduction it still shows the old width
    // alone, and within the next 0.6 s it shows both.
    EXPECT_EQ(fix->resLabel->text, "1920");
    engine->RunSeconds(0.6f);
    EXPECT_EQ(fix->resLabel->text, "fixed: 1920 - 1371");
}

TEST_F(Governor, FramesBeforeTheGameStartsAreNotWatched) {
    NewLevel(false);
    FramesAt({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    EXPECT_EQ(fix->lowFpsCount, 0);
    EXPECT_DOUBLE_EQ(fix->avgFps, 0);
    EXPECT_FALSE(StaticVariables::performanceFix);
    // Nor do they fill the frames the first judgement waits for.
    gm->player->gameStarted = true;
    // Eleven frames count three times, at the ninth, tenth and eleventh. Had the twelve earlier
    // ones filled the window, the count would have reached four and the resolution would have
    // dropped.
    FramesAt({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    EXPECT_EQ(fix->lowFpsCount, 3);
    EXPECT_FALSE(StaticVariables::performanceFix);
}

TEST_F(Governor, ALaterLevelInTheSameRunNeitherCountsNorReduces) {
    FramesAt({10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
    ASSERT_TRUE(StaticVariables::performanceFix);
    int width = Width();
    // No reset in between, so performanceFix is still set. From here on fix is the new level's
    // component, with its own counters at zero.
    NewLevel();
    FramesAt({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    EXPECT_EQ(fix->lowFpsCount, 0);
    EXPECT_EQ(fix->fixCount, 0);
    EXPECT_EQ(Width(), width);
    EXPECT_EQ(fix->fpsLabel->text, "Fix level: 0 - 5 - 0");  // the debug line keeps updating
}

TEST_F(Governor, ManualFixReducesWithoutEndingTheWatch) {
    // Above ten, so the manual call takes the mild reduction to 1600.
    fix->avgFps = 30;
    EXPECT_TRUE(fix->CallMethod("fixPerformance"));
    EXPECT_EQ(fix->fixCount, 1);
    EXPECT_EQ(Width(), 1600);
    // This flag is what silences the governor in a later level; the manual call leaves it clear.
    EXPECT_FALSE(StaticVariables::performanceFix);
}

TEST_F(Governor, InTheShippedLevelOnlyASlowMachineGetsTheLowerResolution) {
    // A new game of Level1 started with the mouse on the objective's button, then two machines: one
    // that keeps up after the stalls of the level coming in, one that stays slow.
    struct Case {
        const char* what;
        double rate;
        int width;
    };
    for (Case c : {Case{"fast", 60, 1920}, Case{"slow", 12, 1600}}) {
        StaticVariables::Reset();
        Screen::SetResolution(1920, 1080, true);
        std::string error;
        ASSERT_TRUE(engine->scenes().LoadNow("Level1", error)) << error;
        FramesAt({2, 3, 5});  // the first frames wait for the level's programs and pages
        for (int i = 0; i < 40; ++i)
            FramesAt({60});  // the start-up sequence
        Scene& s = engine->scenes().active();
        auto* button = s.FindIncludingInactive("ObjectiveButton");
        ASSERT_NE(button, nullptr);
        Vector2 at = button->GetComponent<RectTransform>()->ScreenRect().center();
        // Move, press and release each get a frame of their own, so the button sees them one after
        // the other.
        Input::QueueMouseMove(at, {});
        FramesAt({4});
        Input::QueueMouseButton(0, true);
        FramesAt({4});
        Input::QueueMouseButton(0, false);
        FramesAt({4});
        // The level brings its own governor. The fixture's fix and gm belong to the room loaded in
        // SetUp, so they are not used here.
        auto governors = s.FindObjectsOfType<PerformanceFix>();
        ASSERT_EQ(governors.size(), 1u);
        ASSERT_TRUE(governors[0]->gm->player->gameStarted) << c.what;
        // Four slow frames spread over ten, fewer than the five in nine that a slow median takes.
        FramesAt({3, 60, 60, 4, 60, 60, 60, 2, 60, 5});  // things seen for the first time
        // On the slow machine the average settles toward 12, which is above ten, hence the mild
        // reduction to 1600.
        for (int i = 0; i < 120; ++i)
            FramesAt({c.rate});
        EXPECT_EQ(Width(), c.width) << c.what;
    }
    Assets::SetRoot("");
}

TEST(GovernorRate, FrameRateIsTruncatedAndSafeForAZeroFrame) {
    struct Case {
        float seconds;
        int rate;
    };
    // The division is done in float. 1/60 as a float lies slightly above the true value, so the
    // quotient falls just short of 60 and is cut to 59, while for 1/24 it rounds back to exactly
    // 24. 1 / 0.042 = 23.8 is cut to 23. A zero frame, or one so short that the rate does not fit
    // an int, gives INT_MAX.
    for (Case c : {Case{1.0f / 24.0f, 24}, Case{0.1f, 10}, Case{0.042f, 23}, Case{1.0f / 60.0f, 59},
                   Case{0.0f, INT_MAX}, Case{1e-12f, INT_MAX}})
        EXPECT_EQ(PerformanceFix::FrameRate(c.seconds), c.rate) << c.seconds;
}

}  // namespace
}  // namespace nyx
