/*
 * Steps the GameMaster of the SessionRoom scene frame by frame and checks what its per-frame work
 * leaves behind: the playlist, the level start, garbage collection, the search bar, the item hint,
 * the blood overlay and the end screens. The fixture loads the room anew for its tests; a test
 * then writes the session's fields directly to put it in some state, runs Frames and reads the
 * fields back. Sixty frames make one second, so durations are written as frame counts. Several
 * tests run one frame first, because the time scale is zero until then.
 */
#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/render/BloodOverlay.h"
#include "player/Player.h"
#include "session/GameMaster.h"
#include "session/StaticVariables.h"

namespace nyx {
namespace {

class Session : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Both values are static and would carry over from an earlier test, so they are set back
        // before the room loads.
        StaticVariables::Reset();
        BloodOverlay::SetAmount(0);
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("SessionRoom", error)) << error;
        gm = GameMaster::Find();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use gm
        // without a null check.
        ASSERT_NE(gm, nullptr);
    }
    GameMaster* gm = nullptr;
};

TEST(SessionMusic, FirstClipThresholds) {
    struct Case {
        int r, clip;
    };
    // The cases sit on both sides of each boundary: 70 and up gives clip 0, 35 to 69 clip 1, and
    // below 35 clip 2.
    for (Case c : {Case{99, 0}, Case{70, 0}, Case{69, 1}, Case{35, 1}, Case{34, 2}, Case{0, 2}})
        EXPECT_EQ(GameMaster::FirstMusicIndex(c.r), c.clip) << "r = " << c.r;
}

TEST_F(Session, PlaylistAdvancesAndWrapsWhenAClipEnds) {
    Frames(1);
    ASSERT_EQ(gm->musics.size(), 3u);
    EXPECT_TRUE(gm->musicPlayer->isPlaying());
    EXPECT_EQ(gm->musicPlayer->clip, gm->musics[static_cast<size_t>(gm->musicIndex)]);
    for (int expected : {0, 1, 2, 0}) {
        // Adding 2 instead of subtracting 1 keeps the index from going negative: for 0 it gives 2,
        // which tests the wrap.
        gm->musicIndex = (expected + 2) % 3;  // the clip before `expected`
        gm->musicPlayer->Stop();              // as if it had played to its end
        Frames(1);
        EXPECT_EQ(gm->musicIndex, expected);
        EXPECT_EQ(gm->musicPlayer->clip, gm->musics[static_cast<size_t>(expected)]);
        EXPECT_TRUE(gm->musicPlayer->isPlaying());
    }
}

TEST_F(Session, LevelStartsOnTheThirtiethFrameAndTheCountStops) {
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);  // zero from creation to the first frame only
    Frames(28);
    EXPECT_EQ(gm->frame, 29);
    EXPECT_FALSE(gm->player->gameStarted);
    Frames(1);
    EXPECT_EQ(gm->frame, 30);
    EXPECT_TRUE(gm->player->gameStarted);
    EXPECT_FLOAT_EQ(gm->objectiveCanvas->alpha, 1);
    EXPECT_EQ(gm->playerLightTransforms.size(), 2u);
    EXPECT_FALSE(scene().Find("LoadingCanvasTwo")->GetComponent<Canvas>()->enabled());
    // The count stays at 30, so the level start cannot be reached a second time.
    Frames(90);
    EXPECT_EQ(gm->frame, 30);
}

TEST_F(Session, GarbageCollectionEveryThirtiethEngineFrame) {
    int before = engine().garbageCollections();
    std::uint64_t start = Time::frameCount();
    Frames(90);
    int expected = 0;
    // Any 90 consecutive frame numbers hold three multiples of 30, so the result does not depend
    // on where the test begins.
    for (std::uint64_t f = start + 1; f <= start + 90; ++f)
        expected += f % 30 == 0;
    EXPECT_EQ(engine().garbageCollections() - before, expected);
    EXPECT_EQ(expected, 3);
}

TEST_F(Session, SearchBarTruncatesAndClamps) {
    Frames(1);
    gm->player->blocked = true;
    gm->searchTime = 6.5f;
    Frames(60);  // 1 s: 15.38 %
    EXPECT_EQ(gm->progress->BarValue, 15);
    EXPECT_EQ(gm->progress->shownValue(), 15);
    gm->lockPicking = true;  // the mini-game holds the bar although the player is blocked
    Frames(60);
    EXPECT_EQ(gm->progress->BarValue, 15);
    gm->lockPicking = false;
    gm->searchStartTime = 100;  // far past the end
    Frames(1);
    EXPECT_EQ(gm->progress->BarValue, 100);
    EXPECT_FALSE(gm->player->blocked);  // the search completed
    // Completing the search cleared the flag, and the bar needs it set to move again.
    gm->player->blocked = true;
    gm->searchStartTime = -5;  // before the start
    Frames(1);
    EXPECT_EQ(gm->progress->BarValue, 0);
}

TEST_F(Session, SearchReachesTheEndAfterSearchTime) {
    Frames(1);
    gm->player->blocked = true;
    gm->searchTime = 9;
    gm->searchStartTime = 0;
    // 539 frames are 8.98 s of 9, or 99.8 %, which truncates to 99.
    Frames(9 * 60 - 1);
    EXPECT_EQ(gm->progress->BarValue, 99);
    Frames(1);
    EXPECT_EQ(gm->progress->BarValue, 100);
}

TEST_F(Session, HintFadesWhileItHasText) {
    Frames(1);
    gm->itemHint->text = "You need a crowbar to search";
    gm->itemHintCanvas->alpha = 1;
    // The hint loses 0.2 a second: 2.5 s take it from 1 to 0.5.
    Frames(150);
    EXPECT_NEAR(gm->itemHintCanvas->alpha, 0.5f, 1e-3);
    Frames(150);
    EXPECT_LE(gm->itemHintCanvas->alpha, 1e-3);
    gm->itemHint->text.clear();
    gm->itemHintCanvas->alpha = 0.7f;
    Frames(60);
    EXPECT_FLOAT_EQ(gm->itemHintCanvas->alpha, 0.7f);
}

TEST_F(Session, ChaseShowsBloodAndHoldsThePhaseTimer) {
    Frames(30);  // past the level start, which puts the monster to sleep
    float t0 = gm->targetTime;
    gm->monster->ChangeState(AgentState::Chase);
    gm->monster->Pause();  // keep the agent from deciding on its own in this room
    Frames(60);
    EXPECT_FLOAT_EQ(gm->targetTime, t0);
    EXPECT_FLOAT_EQ(BloodOverlay::amount(), 0.4f);
    BloodOverlay::SetAmount(1);  // a non-zero amount stays while chased
    Frames(1);
    EXPECT_FLOAT_EQ(BloodOverlay::amount(), 1.0f);
    gm->monster->ChangeState(AgentState::Patrol);
    Frames(1);
    EXPECT_FLOAT_EQ(BloodOverlay::amount(), 0.0f);
    EXPECT_NEAR(gm->targetTime, t0 - 1.0f / 60.0f, 1e-5);
}

TEST_F(Session, EndScreensFadeInAndNothingElseRuns) {
    Frames(1);
    gm->gameOverVar = true;
    gm->gameOverCanvas->alpha = 0;
    float t0 = gm->targetTime;
    // With the music stopped, a running session would start the next clip on the next frame; an
    // unchanged index shows that the playlist is not served.
    gm->musicPlayer->Stop();
    int music = gm->musicIndex;
    Frames(5 * 60);
    EXPECT_NEAR(gm->gameOverCanvas->alpha, 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(gm->targetTime, t0);
    EXPECT_EQ(gm->musicIndex, music);
    EXPECT_FALSE(gm->musicPlayer->isPlaying());

    gm->GameCompletedVar = true;  // completion wins over game over
    gm->gameCompletedCanvas->alpha = 0;
    Frames(20 * 60);
    EXPECT_NEAR(gm->gameCompletedCanvas->alpha, 1.0f, 1e-3);
    EXPECT_NEAR(gm->gameOverCanvas->alpha, 1.0f, 1e-3);
}

}  // namespace
}  // namespace nyx
