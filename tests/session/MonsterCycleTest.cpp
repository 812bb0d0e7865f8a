// The monster's sleeping and hunting phases and the dread effects around them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Console.h"
#include "session/SessionLevelFixture.h"

namespace nyx {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class MonsterCycle : public test::SessionLevel {
protected:
    /// Ends the current phase on the next frame: sleeping wakes, awake falls asleep.
    void EndPhase() { gm->targetTime = 0.001f; }
    void WakeNow() {
        ASSERT_FALSE(gm->awaken);
        EndPhase();
        Frames(1);
        ASSERT_TRUE(gm->awaken);
    }
    void SleepNow() {
        ASSERT_TRUE(gm->awaken);
        EndPhase();
        Frames(1);
        ASSERT_FALSE(gm->awaken);
    }
    void HoldTimerWithChase() {
        gm->monster->ChangeState(AgentState::Chase);
        gm->monster->Pause();  // keep the agent from deciding on its own in this room
    }
    void EndChase() { gm->monster->ChangeState(AgentState::Patrol); }
    /// Keys carried as the search of a container would hand them over; the inventory counts them.
    void GiveKeys(int n) {
        ASSERT_EQ(Console::Execute("give Key " + std::to_string(n)).status, CommandResult::Status::Ok);
    }
};

TEST_F(MonsterCycle, PhaseLengthsFollowTheKeyCount) {
    struct Case {
        int keys;
        float sleeping, awake;
    };
    Frames(30);
    for (Case c : {Case{3, 45, 60}, Case{4, 30, 90}}) {
        SCOPED_TRACE(c.keys);
        GiveKeys(c.keys - gm->keyCount);
        ASSERT_EQ(gm->keyCount, c.keys);
        WakeNow();
        EXPECT_FLOAT_EQ(gm->targetTime, c.awake);
        float awakeFor = RunUntil([&] { return !gm->awaken; }, c.awake + 1);
        EXPECT_NEAR(awakeFor, c.awake, 1.5f * kFrame);
        EXPECT_FLOAT_EQ(gm->targetTime, c.sleeping);
        float sleepingFor = RunUntil([&] { return gm->awaken; }, c.sleeping + 1);
        EXPECT_NEAR(sleepingFor, c.sleeping, 1.5f * kFrame);
        EXPECT_FLOAT_EQ(gm->targetTime, c.awake);
        SleepNow();
    }
}

TEST_F(MonsterCycle, KeyCountIsReadWhenAPhaseBegins) {
    Frames(30);
    GiveKeys(3);
    WakeNow();
    EXPECT_FLOAT_EQ(gm->targetTime, 60);
    GiveKeys(1);  // a fourth key found while the monster hunts
    ASSERT_EQ(gm->keyCount, 4);
    Frames(60);
    EXPECT_NEAR(gm->targetTime, 59, 1e-3);
    EndPhase();
    Frames(1);
    EXPECT_FALSE(gm->awaken);
    EXPECT_FLOAT_EQ(gm->targetTime, 30);
}

TEST_F(MonsterCycle, WarningParticlesRunFromBeforeWakingUntilBeforeSleeping) {
    Frames(1);
    gm->targetTime = 8;
    Frames(29);  // 7.52 s left
    EXPECT_FALSE(gm->ps->isPlaying());
    Frames(2);  // 7.48 s left
    EXPECT_TRUE(gm->ps->isPlaying());
    EXPECT_TRUE(gm->ps2->isPlaying());
    RunUntil([&] { return gm->awaken; }, 8);
    ASSERT_TRUE(gm->awaken);
    Frames(60);
    EXPECT_TRUE(gm->ps->isPlaying());
    gm->targetTime = 8;
    Frames(29);
    EXPECT_TRUE(gm->ps->isPlaying());
    Frames(2);
    EXPECT_FALSE(gm->ps->isPlaying());
    EXPECT_FALSE(gm->ps2->isPlaying());
}

TEST_F(MonsterCycle, AChaseHoldsThePhaseAndTheParticleWindow) {
    Frames(30);  // past the level start, which puts the monster to sleep
    gm->targetTime = 8;
    HoldTimerWithChase();
    Frames(5 * 60);
    EXPECT_FLOAT_EQ(gm->targetTime, 8);
    EXPECT_FALSE(gm->ps->isPlaying());
    EXPECT_FALSE(gm->awaken);
    EndChase();
    Frames(31);
    EXPECT_TRUE(gm->ps->isPlaying());

    RunUntil([&] { return gm->awaken; }, 8);
    gm->targetTime = 1;
    HoldTimerWithChase();
    Frames(10 * 60);
    EXPECT_TRUE(gm->awaken);  // the chase prolongs the hunt
    EndChase();
    EXPECT_NEAR(RunUntil([&] { return !gm->awaken; }, 2), 1.0f, 1.5f * kFrame);
}

TEST_F(MonsterCycle, WakingPlaysTheDreadEffectsAndSleepingEndsThem) {
    Frames(1);
    gm->cr->alpha = 0;
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase);
        WakeNow();
        EXPECT_TRUE(gm->camEffect->enabled());
        EXPECT_TRUE(gm->siren->isPlaying());
        EXPECT_TRUE(gm->whisper->isPlaying());
        EXPECT_FLOAT_EQ(gm->musicPlayer->volume, 0.2f);
        Frames(2 * 60 + 20);  // 2.35 s after waking: still transparent
        EXPECT_FLOAT_EQ(gm->cr->alpha, 0);
        Frames(70);  // 3.5 s: faded in about a second after it began
        EXPECT_NEAR(gm->cr->alpha, 1, 1.5f * kFrame);
        Frames(10 * 60);  // 13.5 s: the siren still sounds
        EXPECT_TRUE(gm->siren->isPlaying());
        EXPECT_FLOAT_EQ(gm->cr->alpha, 1);  // held at 1, not beyond
        Frames(60);                         // 14.5 s: siren over, the overlay fading out
        EXPECT_FALSE(gm->siren->isPlaying());
        EXPECT_NEAR(gm->cr->alpha, 0.5f, 2 * kFrame);
        Frames(40 * 60);  // a long fade-out leaves it transparent, ready for the next fade-in
        EXPECT_FLOAT_EQ(gm->cr->alpha, 0);
        SleepNow();
        EXPECT_FALSE(gm->camEffect->enabled());
        EXPECT_FALSE(gm->whisper->isPlaying());
        gm->cr->alpha = 0.3f;
        Frames(60);
        EXPECT_FLOAT_EQ(gm->cr->alpha, 0.3f);  // asleep, the overlay is left alone
        gm->cr->alpha = 0;
    }
}

TEST_F(MonsterCycle, ScaresFollowEachOtherAndTheFirstOfEachHuntIsClip2) {
    Frames(1);
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE(phase);
        WakeNow();
        float first = RunUntil([&] { return gm->random->isPlaying(); }, 6);
        EXPECT_GE(first, 1.0f - kFrame);
        EXPECT_LE(first, 5.0f + kFrame);
        EXPECT_EQ(gm->random->clip, gm->clip2);
        int scares = 1;
        bool was = true;
        for (int f = 0; f < 60 * 60 && gm->targetTime > 6; ++f) {
            Frames(1);
            bool now = gm->random->isPlaying();
            scares += now && !was;
            was = now;
        }
        EXPECT_GE(scares, 6);  // 54 s of waits of 1 to 5 s and clips under a second
        SleepNow();
        Frames(7 * 60);  // any scare still pending ends
        EXPECT_FALSE(gm->gotEffect);
    }
}

TEST_F(MonsterCycle, NoScareInTheLastFiveSeconds) {
    struct Case {
        float timeLeft;
        bool plays;
    };
    Frames(1);
    WakeNow();
    Frames(10 * 60);  // past the first scare
    HoldTimerWithChase();
    for (Case c : {Case{4.9f, false}, Case{5.1f, true}}) {
        SCOPED_TRACE(c.timeLeft);
        gm->targetTime = c.timeLeft;
        RunUntil([&] { return !gm->random->isPlaying(); }, 2);
        bool played = false;
        for (int f = 0; f < 12 * 60; ++f) {
            Frames(1);
            played = played || gm->random->isPlaying();
        }
        EXPECT_EQ(played, c.plays);
        EXPECT_TRUE(gm->awaken);
    }
}

TEST_F(MonsterCycle, SleepingSoundsAreScheduledOnlyWithMoreThanTwentySecondsLeft) {
    auto countStarts = [&](int frames) {
        int starts = 0;
        bool was = gm->randomSleep->isPlaying();
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            bool now = gm->randomSleep->isPlaying();
            starts += now && !was;
            was = now;
        }
        return starts;
    };
    Frames(30);  // past the level start, which puts the monster to sleep
    WakeNow();
    SleepNow();  // 45 s to sleep: the first sound is scheduled at once
    EXPECT_TRUE(gm->randomSleepPlaying);
    gm->targetTime = 19.5f;
    HoldTimerWithChase();  // the timer stands at 19.5 s
    float after = RunUntil([&] { return gm->randomSleep->isPlaying(); }, 15);
    EXPECT_GE(after, 10.0f - kFrame);
    EXPECT_LE(after, 14.0f + kFrame);  // scheduled earlier, it plays with 20 s or less left
    const auto& c = gm->randomSleep->clip;
    EXPECT_TRUE(c == gm->sleepclip1 || c == gm->sleepclip2 || c == gm->sleepclip3 || c == gm->sleepclip4);
    EXPECT_FALSE(gm->randomSleepPlaying);
    EXPECT_EQ(countStarts(20 * 60), 0);
    EXPECT_FALSE(gm->randomSleepPlaying);

    EndChase();
    gm->targetTime = 21;
    Frames(1);
    EXPECT_TRUE(gm->randomSleepPlaying);
    EXPECT_EQ(countStarts(15 * 60), 1);
}

TEST_F(MonsterCycle, MusicDucksWhileAwakeAndClimbsBackInSteps) {
    Frames(1);
    WakeNow();
    EXPECT_FLOAT_EQ(gm->musicPlayer->volume, 0.2f);
    Frames(60);
    SleepNow();
    EXPECT_FLOAT_EQ(gm->musicPlayer->volume, 0.2f);
    for (float expected : {0.3f, 0.4f, 0.5f, 0.6f}) {
        Frames(29);
        EXPECT_LT(gm->musicPlayer->volume, expected - 0.05f);
        Frames(1);
        EXPECT_FLOAT_EQ(gm->musicPlayer->volume, expected);
    }
    Frames(5 * 60);
    EXPECT_EQ(gm->musicPlayer->volume, 0.6f);
}

TEST_F(MonsterCycle, MusicClimbStopsAtItsVolumeFromAnyStart) {
    // Volumes that steps of 0.1 never meet exactly still end the climb, on 0.6 itself.
    struct Case {
        float start;
        int steps;
    };
    Frames(1);
    gm->targetTime = 1000;  // no waking in the middle
    for (Case c : {Case{0.25f, 4}, Case{0.0f, 6}, Case{0.55f, 1}, Case{0.9f, 1}}) {
        SCOPED_TRACE(c.start);
        gm->musicPlayer->volume = c.start;
        gm->StartRoutine(gm->VolumeUpOne());
        Frames(c.steps * 30 - 1);
        EXPECT_NE(gm->musicPlayer->volume, 0.6f);
        Frames(1);
        EXPECT_EQ(gm->musicPlayer->volume, 0.6f);
        Frames(5 * 60);
        EXPECT_EQ(gm->musicPlayer->volume, 0.6f);
    }
}

}  // namespace
}  // namespace nyx
