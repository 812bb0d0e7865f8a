#pragma once
// Swipes and taps: turns the first finger (or, without a touch screen, the left mouse button) into
// swipe flags that hold for one frame, in four or eight directions, and into single, double and
// triple tap and long press events. Part of the touch gesture kit; no game logic uses it.
#include "platform/core/ClassEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

enum class SwipeDirections : int { FourDirectionalSwipe = 0, EightDirectionalSwipe = 1 };

class SwipeManager : public Component {
    NYX_COMPONENT(SwipeManager)
public:
    using TapHandler = ClassEvent;
    // Class-wide events, shared by every swipe manager.
    static inline TapHandler OnSingleTap, OnDoubleTap, OnTripleTap, OnLongTap;

    bool swipeUp = false, swipeUpRight = false, swipeRight = false, swipeDownRight = false;
    bool swipeDown = false, swipedownLeft = false, swipeLeft = false, swipeUpLeft = false;
    bool canLongPress = true;
    bool canTap = true;
    bool canDoubleTap = true;
    bool canTripleTap = true;
    Vector2 startPositionOfTouch;
    Vector2 endPositionOfTouch;
    Vector2 swipeDirection;
    float startTimeOfTouch = 0;
    float endTimeOfTouch = 0;
    float totalDurationOftouch = 0;
    float initialLengthOfSwipe = 0;  // current distance from the start, pixels
    float finalLengthOfSwipe = 0;    // largest distance reached during the contact, pixels
    float firstTapTime = 0;
    float secondTapTime = 0;
    bool doubleTapInitialized = false;
    bool tripleTapInitialized = false;
    SwipeDirections SwipeController = SwipeDirections::FourDirectionalSwipe;
    bool preventClicksThroughUI = true;
    float minLongPressTime = 1;                  // seconds
    float maxtapTime = 0.5f;                     // seconds
    float minSwipeLength = 100;                  // pixels
    float timeBetweenTaps = 0.5f;                // seconds
    float tapNullifyTimeAfterTrigger = 1;        // seconds
    float doubleTapNullifyTimeAfterTrigger = 1;  // seconds
    float tripleTapNullifyTimeAfterTrigger = 1;  // seconds

    template <class V>
    void fields(V& v) {
        v("swipeUp", swipeUp);
        v("swipeUpRight", swipeUpRight);
        v("swipeRight", swipeRight);
        v("swipeDownRight", swipeDownRight);
        v("swipeDown", swipeDown);
        v("swipedownLeft", swipedownLeft);
        v("swipeLeft", swipeLeft);
        v("swipeUpLeft", swipeUpLeft);
        v("canLongPress", canLongPress);
        v("canTap", canTap);
        v("canDoubleTap", canDoubleTap);
        v("canTripleTap", canTripleTap);
        v("startPositionOfTouch", startPositionOfTouch);
        v("endPositionOfTouch", endPositionOfTouch);
        v("swipeDirection", swipeDirection);
        v("startTimeOfTouch", startTimeOfTouch);
        v("endTimeOfTouch", endTimeOfTouch);
        v("totalDurationOftouch", totalDurationOftouch);
        v("initialLengthOfSwipe", initialLengthOfSwipe);
        v("finalLengthOfSwipe", finalLengthOfSwipe);
        v("firstTapTime", firstTapTime);
        v("secondTapTime", secondTapTime);
        v("doubleTapInitialized", doubleTapInitialized);
        v("tripleTapInitialized", tripleTapInitialized);
        v("SwipeController", SwipeController);
        v("preventClicksThroughUI", preventClicksThroughUI);
        v("minLongPressTime", minLongPressTime);
        v("maxtapTime", maxtapTime);
        v("minSwipeLength", minSwipeLength);
        v("timeBetweenTaps", timeBetweenTaps);
        v("tapNullifyTimeAfterTrigger", tapNullifyTimeAfterTrigger);
        v("doubleTapNullifyTimeAfterTrigger", doubleTapNullifyTimeAfterTrigger);
        v("tripleTapNullifyTimeAfterTrigger", tripleTapNullifyTimeAfterTrigger);
    }

    bool SwipeUp() const { return swipeUp; }
    bool SwipeUpRight() const { return swipeUpRight; }
    bool SwipeRight() const { return swipeRight; }
    bool SwipeDownRight() const { return swipeDownRight; }
    bool SwipeDown() const { return swipeDown; }
    bool SwipedownLeft() const { return swipedownLeft; }
    bool SwipeLeft() const { return swipeLeft; }
    bool SwipeUpLeft() const { return swipeUpLeft; }

    void Update() override;
    bool CallMethod(std::string_view name) override;

    void TriggerSingleTap();
    void TriggerDoubleTap();
    void TriggerTripleTap();
    void ReturnTapToTrue() { canTap = true; }
    void ReturnDoubleTapToTrue() { canDoubleTap = true; }
    void ReturnTripleTapToTrue() { canTripleTap = true; }

    /// Whether the pointer is over an interface control or a control is selected: the gesture kit
    /// then leaves the input to the interface.
    static bool PointerOnInterface();

private:
    void ClearSwipeFlags();
    void TouchPath();
    void MousePath();
    void Began(Vector2 position);
    void Moved(Vector2 position);
    void Ended(Vector2 position);
    void UpdateSwipeData();
    void TryLongPress();
    void DetectSwipe();
    void TapLogic();
};

}  // namespace nyx
