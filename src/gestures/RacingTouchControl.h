/*
 * Declares the side-touch component, its shared events and its per-finger state. The state is kept
 * as two parallel sets of plain fields, one for each of the first two fingers, so that fields()
 * can pass them by name. One FingerStep serves both sets because it receives them as a Finger, a
 * bundle of references.
 */
#pragma once
// Side touches: a touch on the left or right half of the screen, and a hold with one finger on
// each half. Part of the touch gesture kit.
#include "platform/core/ClassEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

// Declared only by name, since this header uses Touch just by reference.
struct Touch;

class RacingTouchControl : public Component {
    NYX_COMPONENT(RacingTouchControl)
public:
    using RacingtouchController = ClassEvent;
    // Class-wide events, shared by every instance.
    static inline RacingtouchController OnTouchLeft, OnTouchRight, OnDoubleFingerTouch;

    Vector2 firstTouchPosition;
    float startTimeOfFirstTouch = 0, endTimeOfFirstTouch = 0, totalDurationOfFirsttouch = 0;
    Vector2 secondTouchPosition;
    float startTimeOfSecondTouch = 0, endTimeOfSecondTouch = 0, totalDurationOfSecondtouch = 0;
    // A flag is set once its finger has been held longer than the minimum time, and cleared when
    // that finger ends or is canceled.
    bool leftFirstFingerLongPress = false, rightFirstFingerLongPress = false;
    bool leftSecondFingerLongPress = false, rightSecondFingerLongPress = false;
    float minTimeForDoubleFingerTouchDetection = 0.05f;  // seconds a finger must be held
    float InvokeLeftRightTouchAfter = 0.3f;              // seconds; raised by the hold time at start
    bool preventClicksThroughUI = true;
    bool enableDoubleFingerTouch = true;

    // Gives the visitor each instance field by reference; the static events are left out. After
    // Start, InvokeLeftRightTouchAfter is passed with the hold time already added.
    template <class V>
    void fields(V& v) {
        v("firstTouchPosition", firstTouchPosition);
        v("startTimeOfFirstTouch", startTimeOfFirstTouch);
        v("endTimeOfFirstTouch", endTimeOfFirstTouch);
        v("totalDurationOfFirsttouch", totalDurationOfFirsttouch);
        v("secondTouchPosition", secondTouchPosition);
        v("startTimeOfSecondTouch", startTimeOfSecondTouch);
        v("endTimeOfSecondTouch", endTimeOfSecondTouch);
        v("totalDurationOfSecondtouch", totalDurationOfSecondtouch);
        v("leftFirstFingerLongPress", leftFirstFingerLongPress);
        v("rightFirstFingerLongPress", rightFirstFingerLongPress);
        v("leftSecondFingerLongPress", leftSecondFingerLongPress);
        v("rightSecondFingerLongPress", rightSecondFingerLongPress);
        v("minTimeForDoubleFingerTouchDetection", minTimeForDoubleFingerTouchDetection);
        v("InvokeLeftRightTouchAfter", InvokeLeftRightTouchAfter);
        v("preventClicksThroughUI", preventClicksThroughUI);
        v("enableDoubleFingerTouch", enableDoubleFingerTouch);
    }

    void Start() override;
    void Update() override;
    bool CallMethod(std::string_view name) override;

    // Both invokers are the delayed ends of a lone touch, reached by name through CallMethod; the
    // mouse raises the same events directly.
    void LeftTouchInvoker() { OnTouchLeft.Raise(); }
    void RightTouchInvoker() { OnTouchRight.Raise(); }

private:
    // Copying a Finger copies references, so writes still reach the component. TouchStep fills it
    // by position: swapping two of the floats or the two bools would compile but mix up the
    // fields.
    struct Finger {
        Vector2& position;
        float& start;
        float& end;
        float& duration;
        bool& left;
        bool& right;
    };
    void MouseStep();
    void TouchStep();
    void FingerStep(const Touch& t, Finger f);
    void DoubleTouchCheck();
};

}  // namespace nyx
