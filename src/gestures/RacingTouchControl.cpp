/*
 * Turns left-button presses and touches into three class-wide events: left half, right half, and
 * one finger held on each half. Each Update stops early over the interface, then handles the
 * mouse, which raises its event at once, and then the touches. A lone touch is only scheduled with
 * Invoke, so that a second finger can still turn it into a double hold. Two fingers go through
 * FingerStep, which fills the per-finger fields, and DoubleTouchCheck, which reads them and
 * cancels the scheduled side touches.
 */
#include "gestures/RacingTouchControl.h"

#include "gestures/SwipeManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RacingTouchControl);

namespace {
/// Half the screen's width in whole pixels; a point exactly on it belongs to neither half.
float HalfWidth() {
    // The division is done on integers: a width of 1081 gives 540, so x = 540.5 already counts as
    // right.
    return static_cast<float>(Screen::width() / 2);
}
}  // namespace

void RacingTouchControl::Start() {
    Input::simulateMouseWithTouches = false;
    // Adds to the field itself, so the defaults give 0.3 + 0.05 = 0.35 seconds. A second call
    // would add the hold time again.
    InvokeLeftRightTouchAfter += minTimeForDoubleFingerTouchDetection;
}

void RacingTouchControl::Update() {
    if (preventClicksThroughUI && SwipeManager::PointerOnInterface()) return;
    MouseStep();
    TouchStep();
}

void RacingTouchControl::MouseStep() {
    if (!Input::GetMouseButtonDown(0)) return;
    const float x = Input::mousePosition().x;
    if (x < HalfWidth())
        OnTouchLeft.Raise();
    else if (x > HalfWidth())
        OnTouchRight.Raise();
}

void RacingTouchControl::TouchStep() {
    // The mouse's own finger is left out: the mouse step has already answered the mouse.
    std::vector<Touch> fingers;
    for (const Touch& t : Input::touches())
        if (t.fingerId != Input::mouseFingerId()) fingers.push_back(t);
    const size_t n = fingers.size();
    if (n == 1) {
        const Touch& t = fingers[0];
        // Only the frame of contact schedules a side touch; later frames of the same finger must
        // not schedule it again.
        if (t.phase != TouchPhase::Began) return;
        if (t.position.x < HalfWidth())
            Invoke("LeftTouchInvoker", InvokeLeftRightTouchAfter);
        else if (t.position.x > HalfWidth())
            Invoke("RightTouchInvoker", InvokeLeftRightTouchAfter);
        return;
    }
    if (n < 2 || !enableDoubleFingerTouch) return;
    FingerStep(fingers[0], {firstTouchPosition, startTimeOfFirstTouch, endTimeOfFirstTouch,
                            totalDurationOfFirsttouch, leftFirstFingerLongPress, rightFirstFingerLongPress});
    FingerStep(fingers[1],
               {secondTouchPosition, startTimeOfSecondTouch, endTimeOfSecondTouch, totalDurationOfSecondtouch,
                leftSecondFingerLongPress, rightSecondFingerLongPress});
}

void RacingTouchControl::FingerStep(const Touch& t, Finger f) {
    const float now = Time::time();
    switch (t.phase) {
        case TouchPhase::Began:
            // The references in f lead to the component's own fields, so these values last into
            // the next frames.
            f.position = t.position;
            f.start = f.end = now;
            f.duration = 0;
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            f.end = now;
            f.duration = now - f.start;
            // The half is judged from the stored position, which only Began writes, so sliding a
            // finger does not change its side.
            if (f.duration > minTimeForDoubleFingerTouchDetection) {
                if (f.position.x < HalfWidth())
                    f.left = true;
                else if (f.position.x > HalfWidth())
                    f.right = true;
            }
            DoubleTouchCheck();
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            f.left = f.right = false;
            break;
    }
}

void RacingTouchControl::DoubleTouchCheck() {
    // The fingers must be on opposite halves, in either order; two holds on the same half do
    // nothing. The event is raised on each call for as long as both flags stand.
    if ((leftFirstFingerLongPress && rightSecondFingerLongPress) ||
        (rightFirstFingerLongPress && leftSecondFingerLongPress)) {
        CancelInvoke("LeftTouchInvoker");
        CancelInvoke("RightTouchInvoker");
        OnDoubleFingerTouch.Raise();
    }
}

// The names must match the strings given to Invoke and CancelInvoke above.
bool RacingTouchControl::CallMethod(std::string_view name) {
    if (name == "LeftTouchInvoker")
        LeftTouchInvoker();
    else if (name == "RightTouchInvoker")
        RightTouchInvoker();
    else
        return false;
    return true;
}

}  // namespace nyx
