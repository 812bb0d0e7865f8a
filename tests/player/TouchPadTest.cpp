#include <gtest/gtest.h>

#include "PlayerRoom.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace nyx {
namespace {

// The headless screen is 1280 x 720: the right half starts at x = 640.
class TouchPad : public test::PlayerRoom {
protected:
    void Touch(int finger, TouchPhase phase, float x, float y) {
        Input::QueueTouch(finger, phase, {x, y});
        Frames(1);
    }
};

TEST_F(TouchPad, TheLeftFingerIsAStickWhoseOffsetGivesTheVector) {
    struct Case {
        Vector2 offset;  // pixels from where the finger went down
        Vector2 input;
    };
    const Case cases[] = {
        {{40, 0}, {0.5f, 0}}, {{0, -40}, {0, -0.5f}},     {{80, 0}, {1, 0}},
        {{0, 200}, {0, 1}},   {{30, 40}, {0.375f, 0.5f}},
    };
    for (const Case& c : cases) {
        Touch(0, TouchPhase::Began, 300, 300);
        EXPECT_EQ(touchPad->leftFingerID, 0);
        Touch(0, TouchPhase::Moved, 300 + c.offset.x, 300 + c.offset.y);
        EXPECT_NEAR(touchPad->leftFingerInput.x, c.input.x, 1e-5f) << c.offset.x << ", " << c.offset.y;
        EXPECT_NEAR(touchPad->leftFingerInput.y, c.input.y, 1e-5f) << c.offset.x << ", " << c.offset.y;
        Touch(0, TouchPhase::Ended, 300 + c.offset.x, 300 + c.offset.y);
        EXPECT_EQ(touchPad->leftFingerID, -1);
        EXPECT_EQ(touchPad->leftFingerInput, Vector2{});
    }
    // In touch mode the movement input is the left finger's.
    handler->MovePadType = InputHandler::MovePad::Touch;
    Touch(0, TouchPhase::Began, 300, 300);
    Touch(0, TouchPhase::Moved, 340, 300);
    Frames(1);
    EXPECT_EQ(handler->inputVector, (Vector2{0.5f, 0}));
}

TEST_F(TouchPad, FingerSlots) {
    // Half width belongs to the right.
    Touch(0, TouchPhase::Began, 640, 300);
    EXPECT_EQ(touchPad->rightFingerID, 0);
    EXPECT_EQ(touchPad->leftFingerID, -1);
    Touch(1, TouchPhase::Began, 639, 300);
    EXPECT_EQ(touchPad->leftFingerID, 1);
    Touch(0, TouchPhase::Ended, 640, 300);
    Touch(1, TouchPhase::Ended, 639, 300);

    // A second finger on the left takes over; lifting the first then changes nothing.
    Touch(0, TouchPhase::Began, 100, 100);
    Touch(0, TouchPhase::Moved, 140, 100);
    Touch(1, TouchPhase::Began, 300, 300);
    EXPECT_EQ(touchPad->leftFingerID, 1);
    Touch(1, TouchPhase::Moved, 300, 260);
    Touch(0, TouchPhase::Ended, 140, 100);
    EXPECT_EQ(touchPad->leftFingerID, 1);
    EXPECT_EQ(touchPad->leftFingerInput, (Vector2{0, -0.5f}));
    Touch(1, TouchPhase::Ended, 300, 260);

    // A left finger sliding into the right half keeps its last vector until it lifts.
    Touch(2, TouchPhase::Began, 600, 300);
    Touch(2, TouchPhase::Moved, 620, 300);
    Touch(2, TouchPhase::Moved, 700, 300);
    EXPECT_EQ(touchPad->leftFingerInput, (Vector2{0.25f, 0}));
    EXPECT_EQ(touchPad->rightFingerInput, Vector2{}) << "it does not turn the camera either";
    Touch(2, TouchPhase::Ended, 700, 300);
    EXPECT_EQ(touchPad->leftFingerInput, Vector2{});
}

TEST_F(TouchPad, TheRightFingerTurnsTheCameraWithinThePitchLimits) {
    Frames(1);
    const float dt = 1.0f / 60.0f;
    touchPad->cameraRotationSpeed = 8;
    Touch(0, TouchPhase::Began, 900, 300);
    Touch(0, TouchPhase::Moved, 930, 300);  // 30 px right
    EXPECT_NEAR(touchPad->rightFingerInput.x, 30 * dt, 1e-5f);
    float yaw = touchPad->xAxisMovementRotation;
    EXPECT_NEAR(yaw, 30 * dt * 8, 1e-3f);
    // A finger that stays down keeps turning at its last rate.
    Touch(0, TouchPhase::Stationary, 930, 300);
    EXPECT_NEAR(touchPad->xAxisMovementRotation, 2 * yaw, 1e-3f);

    // Dragging far down looks down to 40 degrees below the start and no further; far up, 40 above.
    Touch(0, TouchPhase::Moved, 930, -5000);
    Frames(30);
    EXPECT_FLOAT_EQ(touchPad->yAxisMovementRotation, 40);
    EXPECT_NEAR(Cam()->localEulerAngles().x, 40, 0.01f);
    Touch(0, TouchPhase::Moved, 930, 9000);
    Frames(30);
    EXPECT_FLOAT_EQ(touchPad->yAxisMovementRotation, -40);
    EXPECT_NEAR(Cam()->localEulerAngles().x, 320, 0.01f);
    // The yaw is free.
    Touch(0, TouchPhase::Moved, 9000, 9000);
    EXPECT_GT(touchPad->xAxisMovementRotation, 360);
    Touch(0, TouchPhase::Ended, 9000, 9000);
    EXPECT_EQ(touchPad->rightFingerInput, Vector2{});

    // Switched off, the pad leaves the camera exactly where it is.
    Frames(60);
    Quaternion settled = Cam()->localRotation();
    touchPad->SetEnabled(false);
    touchPad->xAxisMovementRotation += 90;
    Touch(1, TouchPhase::Began, 900, 300);
    Touch(1, TouchPhase::Moved, 1000, 300);
    Frames(10);
    EXPECT_EQ(Cam()->localRotation(), settled);
    EXPECT_EQ(touchPad->rightFingerID, -1);
}

TEST_F(TouchPad, ControllerSticksAreFingers) {
    Frames(1);
    // The right stick turns the look like a right-half drag.
    Input::SetStick(1, {1, 0});
    Frames(2);
    EXPECT_EQ(touchPad->rightFingerID, TouchMovement::kRightStickFinger);
    Frames(30);
    float yaw = touchPad->xAxisMovementRotation;
    EXPECT_GT(yaw, 30);
    Input::SetStick(1, {});
    Frames(2);
    EXPECT_EQ(touchPad->rightFingerID, -1);
    EXPECT_EQ(touchPad->rightFingerInput, Vector2{});

    // The left stick moves the joystick in joystick mode and the left finger in touch mode.
    Input::SetStick(0, {0, 1});
    Frames(2);
    EXPECT_NEAR(joystick->joystickInput.y, 1, 1e-4f);
    EXPECT_NEAR(handler->inputVector.y, 1, 1e-4f);
    EXPECT_NEAR(touchPad->leftFingerInput.y, 1, 1e-4f);
    Input::SetStick(0, {});
    Frames(2);
    EXPECT_EQ(joystick->joystickInput, Vector2{});
    EXPECT_EQ(touchPad->leftFingerInput, Vector2{});
    EXPECT_EQ(handler->inputVector, Vector2{});
}

TEST_F(TouchPad, TheMouseIsAFingerForTheLookAndTheJoystick) {
    Frames(1);
    Vector2 at;
    auto mouse = [&](Vector2 to, int button = -1, bool down = false) {
        Input::QueueMouseMove(to, to - at);
        at = to;
        if (button >= 0) Input::QueueMouseButton(button, down);
        Frames(1);
    };
    // Held down on the right half, a drag turns the look as a finger would.
    mouse({900, 300}, 0, true);
    EXPECT_NE(touchPad->rightFingerID, -1);
    mouse({960, 300});
    EXPECT_NEAR(touchPad->xAxisMovementRotation, 60.0f / 60.0f * touchPad->cameraRotationSpeed, 1e-3f);
    mouse({960, 300}, 0, false);
    EXPECT_EQ(touchPad->rightFingerID, -1);
    // Over the joystick, it drags the joystick and the look stays.
    float yaw = touchPad->xAxisMovementRotation;
    mouse({200, 200}, 0, true);
    mouse({300, 200});
    EXPECT_NEAR(joystick->joystickInput.x, 1, 1e-4f);
    Frames(1);
    EXPECT_NEAR(handler->inputVector.x, 1, 1e-4f);
    mouse({300, 200}, 0, false);
    EXPECT_EQ(joystick->joystickInput, Vector2{});
    EXPECT_EQ(touchPad->xAxisMovementRotation, yaw);
}

TEST_F(TouchPad, AMouseLookDragBelongsToWhereItBeganNotToWhatItPasses) {
    // On the right half: a button, and in the middle a panel hidden at alpha 0 (a dismissed notice).
    GameObject* canvas = touchPad->transform()->parent()->gameObject();
    // Screen pixels: the button x 973..1107, y 293..427; the notice x 273..1007, y 173..547.
    Image* buttonImage = test::UiElement(scene(), "Button", canvas->transform(), {600, 0}, {200, 200});
    buttonImage->gameObject()->AddComponent<Button>();
    Image* notice = test::UiElement(scene(), "Notice", canvas->transform(), {0, 0}, {1100, 560});
    notice->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    Frames(1);
    Vector2 at;
    auto mouse = [&](Vector2 to, int button = -1, bool down = false) {
        if (to != at) Input::QueueMouseMove(to, to - at);  // a resting mouse sends nothing
        at = to;
        if (button >= 0) Input::QueueMouseButton(button, down);
        Frames(1);
    };
    auto yaw = [&] { return touchPad->xAxisMovementRotation; };

    // Starting on the hidden notice, in the middle of the screen: the view turns.
    mouse({700, 360}, 0, true);
    mouse({760, 360});
    EXPECT_GT(yaw(), 0.5f);
    // Resting there with the button held, the view keeps turning at the last rate.
    float before = yaw();
    mouse({760, 360});
    EXPECT_GT(yaw(), before);
    // Sliding onto the button and resting on it: still the look's drag.
    mouse({1040, 360});
    before = yaw();
    float camBefore = Cam()->eulerAngles().y;
    mouse({1040, 360});
    EXPECT_GT(yaw(), before);
    EXPECT_NE(Cam()->eulerAngles().y, camBefore);
    mouse({1040, 360}, 0, false);

    // A press that begins on the button is the button's: the look stays.
    before = yaw();
    mouse({1040, 360}, 0, true);
    mouse({1200, 360});
    EXPECT_EQ(yaw(), before);
    mouse({1200, 360}, 0, false);
}

}  // namespace
}  // namespace nyx
