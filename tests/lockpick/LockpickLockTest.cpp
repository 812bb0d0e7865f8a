// The lock and its controller in the testbed scene: the sweet spot, turning, damage and breaking,
// and the order of the lock's events.
#include <cmath>

#include "lockpick/LockMath.h"
#include "lockpick/LockpickFixture.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace nyx::test {
namespace {

using LockpickLock = LockpickTest;

TEST_F(LockpickLock, DrawnSweetSpotHasTheWidthOfTheDifficulty) {
    struct Case {
        float difficulty, width;
    };
    for (Case c : {Case{0.7f, 0.3f}, Case{0.95f, 0.05f}, Case{0.4f, 0.6f}}) {
        lock->difficulty = c.difficulty;
        for (int draw = 0; draw < 20; ++draw) {
            lock->currentRange.reset();
            const auto& r = lock->CurrentRange();
            EXPECT_NEAR(r.Max() - r.Min(), c.width, 1e-5f) << c.difficulty;
            EXPECT_GE(r.Min(), 0.0f);
            EXPECT_LE(r.Max(), 1.0f + 1e-6f);
        }
        // Once drawn it stays.
        const auto* kept = &lock->CurrentRange();
        EXPECT_EQ(&lock->CurrentRange(), kept);
    }

    // An attempt with resetPositionOnInit draws anew instead of using the copied range.
    lock->lockpicking = false;
    lock->resetPositionOnInit = true;
    auto copied = std::make_shared<BrasswickLockpickable::UnlockRange>(0.1f, 0.15f);
    lock->currentRange = copied;
    lock->Interact();
    EXPECT_EQ(lock->currentRange, nullptr);
    EXPECT_NE(&lock->CurrentRange(), copied.get());
}

TEST_F(LockpickLock, InteractDuringAnAttemptIsIgnored) {
    Restart(0.4f, 0.7f);
    lock->Interact();
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(lock->lockpicking);

    lock->lockpicking = false;
    lock->Interact();
    lock->Interact();
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"master.onBegin", "lock.onBegin"}));
    EXPECT_TRUE(LockCamera()->enabled());
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Confined);
}

TEST_F(LockpickLock, TurnInsideTheSweetSpotOpensTheLockWithoutDamage) {
    Cursor::lockState = CursorLockMode::None;
    Restart(0.4f, 0.7f);
    PlacePick(0.5f);
    EXPECT_NEAR(master->PickPosition(), 0.5f, 1e-4f);

    master->turn = true;
    float reached = -1;  // the rod's angle on the last turning frame before the lock opened
    int frames = 0;
    while (lock->lockpicking && frames < 600) {
        reached = RodAngle();
        Frames(1);
        ++frames;
    }
    ASSERT_FALSE(lock->lockpicking) << "still closed after 10 seconds of turning";
    EXPECT_GE(reached, 89.0f);  // opened on the frame after the rod got there
    EXPECT_LT(frames, 120);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"lock.onUnlock", "master.onUnlock"}));
    EXPECT_TRUE(recorder->calls.front().lockIdle);
    EXPECT_FLOAT_EQ(lock->lockpickHealth, 1.0f);
    EXPECT_FALSE(LockCamera()->enabled());
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);  // as it was before the attempt
}

TEST_F(LockpickLock, TurnInTheFeatheringStopsPartWayAndDamagesOnceNearTheStop) {
    Restart(0.4f, 0.7f);
    PlacePick(0.35f);  // closeness 0.5: the rod can reach 45 degrees
    master->turn = true;
    float firstDamageAt = -1;
    for (int i = 0; i < 180 && firstDamageAt < 0; ++i) {
        Frames(1);
        if (recorder->Count("lock.onPickDamage")) firstDamageAt = RodAngle();
    }
    EXPECT_GE(firstDamageAt, 40.0f);
    EXPECT_LE(firstDamageAt, 45.0f);
    Frames(120);
    EXPECT_NEAR(RodAngle(), 45.0f, 0.5f);
    EXPECT_TRUE(lock->lockpicking);
    EXPECT_EQ(recorder->Count("lock.onUnlock"), 0);
}

TEST_F(LockpickLock, ForcedTurnDamagesEveryPauseAndTheTenthDamageBreaksThePick) {
    Restart(0.4f, 0.7f);
    PlacePick(0.0f);  // far outside: the rod does not turn
    master->turn = true;
    Frames(1);
    ASSERT_EQ(recorder->Count("lock.onPickDamage"), 1) << "damage on the first turning frame";
    EXPECT_NEAR(lock->lockpickHealth, 0.9f, 1e-5f);
    EXPECT_TRUE(lock->DamageRunning());
    Animator* shake = master->gameObject()->GetComponentInChildren<Animator>();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->IsInState("Damage"));

    int frames = 0;
    while (lock->lockpicking && frames < 600) {
        Frames(1);
        ++frames;
    }
    ASSERT_FALSE(lock->lockpicking);
    EXPECT_EQ(recorder->Count("lock.onPickDamage"), 10);
    EXPECT_EQ(recorder->Count("master.onPickDamage"), 10);
    EXPECT_LT(lock->lockpickHealth, 0.0f);
    // Each damage event raises the controller's event first, then the lock's.
    EXPECT_EQ(recorder->calls[0].name, "master.onPickDamage");
    EXPECT_EQ(recorder->calls[1].name, "lock.onPickDamage");
    // One damage event per pause of 0.4 game seconds.
    std::vector<float> at;
    for (const auto& c : recorder->calls)
        if (c.name == "lock.onPickDamage") at.push_back(c.at);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_NEAR(at[i] - at[i - 1], 0.4f, 1.5f / 60) << i;

    // The break ends the attempt through the lock alone: only the lock reports it, and the
    // controller leaves its camera as it was.
    EXPECT_EQ(recorder->Count("lock.onTryFail"), 1);
    EXPECT_EQ(recorder->Count("master.onTryFail"), 0);
    EXPECT_EQ(recorder->calls.back().name, "lock.onTryFail");
    EXPECT_TRUE(recorder->calls.back().lockIdle);
    EXPECT_TRUE(LockCamera()->enabled());

    // The pause of the last damage still runs out and frees the next attempt's damage.
    Frames(30);
    EXPECT_FALSE(lock->DamageRunning());
}

TEST_F(LockpickLock, ReleasedRodSpringsBackAndTheNextTurnStartsFromThere) {
    Restart(0.4f, 0.7f);
    PlacePick(0.5f);
    master->turn = true;
    Frames(30);
    float turned = RodAngle();
    ASSERT_GT(turned, 20.0f);
    ASSERT_LT(turned, 89.0f);

    master->turn = false;
    Frames(3);
    float sprungBack = RodAngle();
    EXPECT_LT(sprungBack, turned);
    EXPECT_GT(sprungBack, 0.0f);

    master->turn = true;
    Frames(1);
    EXPECT_NEAR(RodAngle(), sprungBack, 5.0f);  // on from where it was, not from rest
    master->turn = false;
    Frames(120);
    EXPECT_NEAR(RodAngle(), 0.0f, 1e-3f);
    EXPECT_TRUE(lock->lockpicking);
    EXPECT_EQ(recorder->Count("lock.onPickDamage"), 0);
}

TEST_F(LockpickLock, HeldUnlockKeyTurnsLikeTheButton) {
    Restart(0.4f, 0.7f);
    PlacePick(0.5f);
    Input::QueueKey("e", true);
    Frames(120);
    EXPECT_FALSE(lock->lockpicking);
    EXPECT_EQ(recorder->Count("lock.onUnlock"), 1);
    Input::QueueKey("e", false);
    Frames(1);
}

TEST_F(LockpickLock, LockpickFollowsTheSuppliedPositionOnlyWhileNotTurning) {
    for (float area : {0.5f, 0.8f, 1.0f}) {
        master->screenArea = area;
        Restart(0.4f, 0.7f);  // supplies the position 0, as the level does
        Frames(1);
        EXPECT_NEAR(master->PickPosition(), 0.0f, 1e-4f) << area;
        EXPECT_NEAR(SignedAngle(master->lockpick->transform()->localEulerAngles().y), -90.0f, 1e-3f);
    }
    master->screenArea = 1;
    master->turn = true;
    master->SetPosition(static_cast<float>(Screen::width()));
    Frames(5);
    EXPECT_NEAR(master->PickPosition(), 0.0f, 1e-4f);  // held while turning
    master->turn = false;
    Frames(1);
    EXPECT_NEAR(master->PickPosition(), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace nyx::test
