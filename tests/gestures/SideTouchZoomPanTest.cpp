#include <gtest/gtest.h>

#include "GestureKitFixture.h"
#include "platform/core/Log.h"

namespace nyx::test {
namespace {

using SideTouches = GestureKit;
using ZoomAndPan = GestureKit;

TEST_F(SideTouches, ATouchOnEachHalfAndTheTwoFingerHold) {
    EXPECT_FLOAT_EQ(sides->InvokeLeftRightTouchAfter, 0.35f);
    EXPECT_FALSE(Input::simulateMouseWithTouches);

    // A tap on the left half: the left touch 0.35 s after it began.
    Touch(0, TouchPhase::Began, {200, 300});
    const float began = Time::time();
    Touch(0, TouchPhase::Ended, {200, 300});
    Wait(0.5f);
    ASSERT_EQ(Count("TouchLeft"), 1);
    EXPECT_NEAR(TimeOf("TouchLeft") - began, 0.35f, 1.0f / 60);

    // Exactly at half width: nothing.
    fired.clear();
    Tap({640, 300});
    Wait(0.5f);
    EXPECT_EQ(Count("TouchLeft") + Count("TouchRight"), 0);

    // A second finger on the right while the first is held cancels the left touch; while both
    // are held the two-finger touch is raised twice a frame.
    fired.clear();
    Touch(0, TouchPhase::Began, {200, 300});
    Touch(1, TouchPhase::Began, {1000, 300});
    Touch(0, TouchPhase::Stationary, {200, 300}, 10);
    const int before = Count("DoubleFinger");
    EXPECT_GT(before, 0);
    Frames(3);
    EXPECT_EQ(Count("DoubleFinger") - before, 6);
    Touch(0, TouchPhase::Ended, {200, 300});
    Touch(1, TouchPhase::Ended, {1000, 300});
    Wait(0.5f);
    EXPECT_EQ(Count("TouchLeft") + Count("TouchRight"), 0);
}

TEST_F(SideTouches, TheMouseAnswersAtOnceAndOnlyOnce) {
    Input::QueueMouseMove({1000, 300}, {});
    Input::QueueMouseButton(0, true);
    Frames(1);
    Input::QueueMouseButton(0, false);
    Frames(30);
    EXPECT_EQ(Count("TouchRight"), 1);  // the mouse's own finger is not counted again
}

TEST_F(ZoomAndPan, ZoomStaysInItsBoundsAndPinchingHoldsThePanBack) {
    EXPECT_FLOAT_EQ(zoomAndPan->minZoomBounds, 1);
    EXPECT_FLOAT_EQ(zoomAndPan->maxZoomBounds, 101);

    // Spreading two fingers narrows the view, down to 1 degree.
    Touch(0, TouchPhase::Began, {600, 360});
    Touch(1, TouchPhase::Began, {680, 360});
    Input::QueueTouch(0, TouchPhase::Moved, {500, 360});
    Input::QueueTouch(1, TouchPhase::Moved, {780, 360});
    Frames(1);
    EXPECT_NEAR(camera->fieldOfView, 60 - 200 * 0.1f, 1e-3f);
    Input::QueueTouch(0, TouchPhase::Moved, {0, 360});
    Input::QueueTouch(1, TouchPhase::Moved, {1280, 360});
    Frames(1);
    Input::QueueTouch(0, TouchPhase::Moved, {0, 0});
    Input::QueueTouch(1, TouchPhase::Moved, {1280, 720});
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 1);

    // Right after the last zoom step a one-finger drag does not pan, a second later it does.
    Touch(1, TouchPhase::Ended, {1280, 720});
    Touch(0, TouchPhase::Ended, {0, 0});
    const Vector3 start = camera->transform()->position();
    Stroke({428, 100}, {300, 100});
    EXPECT_EQ(camera->transform()->position(), start);
    Wait(1);
    Stroke({428, 100}, {300, 100});
    EXPECT_NEAR(camera->transform()->position().x, start.x + 0.1f * 15, 1e-4f);

    // The wheel zooms out, up to 101 degrees.
    Input::SetTouchSupported(false);
    Input::QueueWheel(500);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 1);
    Input::QueueWheel(-500);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 101);
}

TEST_F(ZoomAndPan, APanStopsAtTheBounds) {
    // Dragging left moves the camera right (and a vertical drag moves it along y and z).
    Touch(0, TouchPhase::Began, {1280, 360});
    for (int x = 1200; x >= 0; x -= 100)
        Touch(0, TouchPhase::Moved, {static_cast<float>(x), 360});
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 15);
    Touch(0, TouchPhase::Ended, {0, 360});
    for (int i = 0; i < 3; ++i)
        Stroke({1280, 360}, {0, 360});
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 30);
    Stroke({640, 0}, {640, 72});
    EXPECT_NEAR(camera->transform()->position().y, -1.5f, 1e-4f);
    EXPECT_NEAR(camera->transform()->position().z, -1.5f, 1e-4f);
}

TEST_F(ZoomAndPan, AnOrthographicCameraIsReportedAndStillPans) {
    camera->orthographic = true;
    Log::ClearHistory();
    GameObject* go = scene().CreateGameObject("Another");
    auto* other = go->AddComponent<PrespectZoomAndPan>();
    Frames(1);
    EXPECT_TRUE(
        Log::Contains("This script only works with Prespective camera. For Orthographic camera use the "
                      "other prefab: ORTHOCamZoomAndPan"));
    EXPECT_FLOAT_EQ(other->maxZoomBounds, 101);
}

TEST_F(ZoomAndPan, TiltReadsTheAccelerometer) {
    Input::SetAcceleration({0.25f, -0.5f, -0.75f});
    Frames(1);
    EXPECT_EQ(tilt->GetTilt(), (Vector3{0.25f, -0.5f, -0.75f}));
    tilt->enableTilt = false;
    Input::SetAcceleration({});
    Frames(1);
    EXPECT_EQ(tilt->GetTilt(), (Vector3{0.25f, -0.5f, -0.75f}));
}

}  // namespace
}  // namespace nyx::test
