#include <gtest/gtest.h>

#include <cmath>

#include "GestureKitFixture.h"

namespace nyx::test {
namespace {

const char* kSwipeEvents[] = {"Up", "UpRight", "Right", "DownRight", "Down", "DownLeft", "Left", "UpLeft"};

class Swipes : public GestureKit {
protected:
    /// The swipe events raised so far (taps and side touches left out).
    std::vector<std::string> SwipeNames() const {
        std::vector<std::string> out;
        for (auto& f : fired)
            for (const char* s : kSwipeEvents)
                if (f.event == s) out.push_back(f.event);
        return out;
    }
};

TEST_F(Swipes, DirectionsAndLengths) {
    struct Case {
        SwipeDirections mode;
        float angle;           // degrees clockwise from straight up (screen y grows upward)
        float length;          // pixels
        const char* expected;  // nullptr: no swipe
    };
    const auto Four = SwipeDirections::FourDirectionalSwipe;
    const auto Eight = SwipeDirections::EightDirectionalSwipe;
    const Case cases[] = {
        {Four, 180, 150, "Down"},       {Four, 0, 150, "Up"},           {Four, 44, 150, "Up"},
        {Four, 46, 150, "Right"},       {Four, 134, 150, "Right"},      {Four, 136, 150, "Down"},
        {Four, -44, 150, "Up"},         {Four, -46, 150, "Left"},       {Four, -136, 150, "Down"},
        {Four, 90, 100, nullptr},       {Four, 90, 101, "Right"},       {Eight, 180, 150, "Down"},
        {Eight, 22, 150, "Up"},         {Eight, 23, 150, "UpRight"},    {Eight, 67, 150, "UpRight"},
        {Eight, 68, 150, "Right"},      {Eight, 112, 150, "Right"},     {Eight, 113, 150, "DownRight"},
        {Eight, 157, 150, "DownRight"}, {Eight, 158, 150, "Down"},      {Eight, -23, 150, "UpLeft"},
        {Eight, -90, 150, "Left"},      {Eight, -113, 150, "DownLeft"}, {Eight, -158, 150, "Down"},
    };
    for (const Case& c : cases) {
        swipes->SwipeController = c.mode;
        fired.clear();
        const float r = c.angle * kDeg2Rad;
        const Vector2 from{640, 360};
        Stroke(from, from + Vector2{std::sin(r), std::cos(r)} * c.length);
        const auto got = SwipeNames();
        std::string where = std::to_string(static_cast<int>(c.mode)) + " angle " + std::to_string(c.angle) +
                            " length " + std::to_string(c.length);
        if (c.expected) {
            ASSERT_EQ(got.size(), 1u) << where;
            EXPECT_EQ(got[0], c.expected) << where;
        } else {
            EXPECT_TRUE(got.empty()) << where;
        }
        Wait(2);  // let pending taps fire and re-arm
    }
    // A 100-pixel stroke is no tap either.
    fired.clear();
    Stroke({640, 360}, {740, 360});
    Wait(1.5f);
    EXPECT_EQ(Count("SingleTap"), 0);
}

TEST_F(Swipes, TheFlagHoldsForOneFrameAndOneEventIsRaisedAFrame) {
    Touch(0, TouchPhase::Began, {640, 300});
    Touch(0, TouchPhase::Moved, {640, 500});
    Input::QueueTouch(0, TouchPhase::Ended, {640, 500});
    Frames(1);
    EXPECT_TRUE(swipes->SwipeUp());
    Frames(1);
    EXPECT_FALSE(swipes->SwipeUp());
    EXPECT_EQ(Count("Up"), 1);

    // Flags raised together (as by several managers) give only the first in order, and no more
    // events until the pointer is let go again.
    swipes->SetEnabled(false);
    swipes->swipeRight = swipes->swipeUp = true;
    Frames(2);
    EXPECT_EQ(Count("Up"), 1);
    Tap();  // the release re-arms: one event, the first flag in order
    Frames(2);
    EXPECT_EQ(Count("Up"), 2);
    EXPECT_EQ(Count("Right"), 0);
}

TEST_F(Swipes, TapSequences) {
    // One tap: a single tap half a second after the release.
    Tap();
    const float release = Time::time();
    Wait(0.45f);
    EXPECT_EQ(Count("SingleTap"), 0);
    Wait(0.1f);
    ASSERT_EQ(Count("SingleTap"), 1);
    EXPECT_NEAR(fired.back().time - release, 0.5f, 1.0f / 60);
    Wait(1);

    // Two taps 0.3 s apart: only a double tap, 0.5 s after the second.
    fired.clear();
    Tap();
    Wait(0.3f);
    Tap();
    const float second = Time::time();
    Wait(1);
    EXPECT_EQ(Count("SingleTap"), 0);
    ASSERT_EQ(Count("DoubleTap"), 1);
    for (auto& f : fired)
        if (f.event == "DoubleTap") {
            EXPECT_NEAR(f.time - second, 0.5f, 1.0f / 60);
        }
    EXPECT_FALSE(swipes->canTap);  // taps stay off for a second after a double tap
    Wait(1.5f);
    EXPECT_TRUE(swipes->canTap);

    // Three quick taps: a triple tap at the third release, nothing else.
    fired.clear();
    Tap();
    Tap();
    Tap();
    const float third = Time::time();
    Wait(1.5f);
    ASSERT_EQ(Count("TripleTap"), 1);
    EXPECT_EQ(Count("SingleTap") + Count("DoubleTap"), 0);
    for (auto& f : fired)
        if (f.event == "TripleTap") {
            EXPECT_NEAR(f.time, third, 1.0f / 60);
        }
    Wait(1);

    // A finger held still for over a second: one long tap while it is down, no tap on lifting.
    fired.clear();
    Touch(0, TouchPhase::Began, {640, 300});
    Touch(0, TouchPhase::Stationary, {640, 300}, 90);
    EXPECT_EQ(Count("LongTap"), 1);
    Touch(0, TouchPhase::Ended, {640, 300});
    Wait(1);
    EXPECT_EQ(Count("LongTap"), 1);
    EXPECT_EQ(Count("SingleTap"), 0);
}

TEST_F(Swipes, MouseWithoutATouchScreen) {
    Input::SetTouchSupported(false);
    Input::QueueMouseMove({300, 300}, {});
    Input::QueueMouseButton(0, true);
    Frames(1);
    Input::QueueMouseMove({300, 100}, {0, -200});
    Frames(1);
    Input::QueueMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(Count("Down"), 1);
}

TEST_F(Swipes, NothingOverTheInterface) {
    Stroke({60, 60}, {60, 400});  // starts on the button
    Tap({60, 60});
    Wait(1);
    for (const char* e : {"Up", "SingleTap"})
        EXPECT_EQ(Count(e), 0) << e;
    // A press on nothing clears the selection, and gestures are seen again.
    Tap({640, 300});
    Stroke({640, 100}, {640, 400});
    EXPECT_EQ(Count("Up"), 1);
}

}  // namespace
}  // namespace nyx::test
