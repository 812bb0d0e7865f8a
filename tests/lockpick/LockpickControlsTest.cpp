// The on-screen lock-picking controls, touched through the interface's event system.
#include "lockpick/LockpickFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace nyx::test {
namespace {

class LockpickControls : public LockpickTest {};

TEST_F(LockpickControls, TurnButtonTurnsWhileHeld) {
    Restart(0.4f, 0.7f);
    Frames(1);  // the lockpick goes to the far left
    Vector2 button = CentreOf("LockTurnButton");
    Touch(1, TouchPhase::Began, button);
    EXPECT_TRUE(master->turn);
    Touch(1, TouchPhase::Stationary, button);
    EXPECT_TRUE(master->turn);
    EXPECT_EQ(recorder->Count("lock.onPickDamage"), 1);  // the pick at the far left is forced

    // The end of the press stops the turn, also when the finger slid off the button first.
    Touch(1, TouchPhase::Moved, button + Vector2{-400, 200});
    Touch(1, TouchPhase::Ended, button + Vector2{-400, 200});
    EXPECT_FALSE(master->turn);
}

TEST_F(LockpickControls, TapOnTheTouchAreaSetsTheLockpickPosition) {
    Restart(0.4f, 0.7f);
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    struct Case {
        float screenArea, x, angle;
    };
    for (Case c : {Case{1, w / 2, 0}, Case{1, w * 0.25f, -45}, Case{0.5f, w * 0.75f, 90},
                   Case{0.5f, w * 0.9f, 90}, Case{0.5f, w * 0.375f, -45}}) {
        master->screenArea = c.screenArea;
        Tap({c.x, h / 2});
        EXPECT_FLOAT_EQ(master->overridePosVal, c.x);
        Frames(1);
        EXPECT_NEAR(master->PickPosition() * 180 - 90, c.angle, 1e-2f) << c.screenArea << " at " << c.x;
    }
    // A tap on a button does not move the lockpick.
    Tap(CentreOf("LockCancelButton"));
    EXPECT_FLOAT_EQ(master->overridePosVal, w * 0.375f);
}

TEST_F(LockpickControls, CancelButtonCancelsOnceOnPressAndItsReleaseChangesNothing) {
    Cursor::lockState = CursorLockMode::None;
    Restart(0.4f, 0.7f);
    Vector2 cancel = CentreOf("LockCancelButton");
    Touch(2, TouchPhase::Began, cancel);
    EXPECT_FALSE(lock->lockpicking);
    EXPECT_FALSE(LockCamera()->enabled());
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"lock.onCancel", "master.onCancel"}));
    EXPECT_TRUE(recorder->calls.front().lockIdle);
    // The testbed hides the controls on the outcome, as the level does.
    EXPECT_FALSE(scene().FindIncludingInactive("LockpickActionsCanvas")->GetComponent<Canvas>()->enabled());

    Touch(2, TouchPhase::Ended, cancel);
    EXPECT_EQ(recorder->calls.size(), 2u);
}

}  // namespace
}  // namespace nyx::test
