/*
 * Follows one contact, by touch or mouse, through Began, Moved and Ended, and derives swipe flags
 * and tap events from its length and duration. Update clears the old flags, leaves if the
 * interface has the input, and then takes one of the two input paths. Long presses are raised
 * while the contact is still held; swipes and taps are decided when it ends. Single and double
 * taps wait on Invoke timers, since a further tap may replace them, and the timers return through
 * CallMethod.
 */
#include "gestures/SwipeManager.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace nyx {

NYX_REGISTER_COMPONENT(SwipeManager);

namespace {
// Boundaries between directions, degrees from straight up.
constexpr float kFourWayUp = 45, kFourWaySide = 135;
constexpr float kEightWayUp = 22.5f, kEightWayDiagonalUp = 67.5f, kEightWaySide = 112.5f,
                kEightWayDiagonalDown = 157.5f;
}  // namespace

// With no current event system the answer is false. A selected control counts even when the
// pointer is elsewhere.
bool SwipeManager::PointerOnInterface() {
    EventSystem* es = EventSystem::current();
    return es && (es->IsPointerOverControl() || es->currentSelected() != nullptr);
}

void SwipeManager::Update() {
    // Cleared before the interface check, so a flag does not outlive its frame when that check
    // returns early.
    ClearSwipeFlags();
    if (preventClicksThroughUI && PointerOnInterface()) return;
    if (Input::touchSupported())
        TouchPath();
    else
        MousePath();
}

void SwipeManager::ClearSwipeFlags() {
    swipeUp = swipeUpRight = swipeRight = swipeDownRight = false;
    swipeDown = swipedownLeft = swipeLeft = swipeUpLeft = false;
}

void SwipeManager::TouchPath() {
    if (Input::touchCount() == 0) return;
    const Touch t = Input::GetTouch(0);
    switch (t.phase) {
        case TouchPhase::Began:
            Began(t.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            Moved(t.position);
            break;
        case TouchPhase::Ended:
            Ended(t.position);
            break;
        // A canceled contact yields neither a swipe nor a tap.
        case TouchPhase::Canceled:
            break;
    }
}

void SwipeManager::MousePath() {
    Vector3 m = Input::mousePosition();
    Vector2 p{m.x, m.y};
    // The three checks are independent and in contact order, so a press and release seen in one
    // frame still run Began before Ended.
    if (Input::GetMouseButtonDown(0)) Began(p);
    if (Input::GetMouseButton(0)) Moved(p);
    if (Input::GetMouseButtonUp(0)) Ended(p);
}

void SwipeManager::Began(Vector2 position) {
    startPositionOfTouch = endPositionOfTouch = position;
    startTimeOfTouch = endTimeOfTouch = Time::time();
    // The largest distance must restart at 0, because UpdateSwipeData only ever raises it.
    totalDurationOftouch = initialLengthOfSwipe = finalLengthOfSwipe = 0;
    swipeDirection = {};
}

void SwipeManager::Moved(Vector2 position) {
    endPositionOfTouch = position;
    endTimeOfTouch = Time::time();
    UpdateSwipeData();
    TryLongPress();
}

void SwipeManager::Ended(Vector2 position) {
    endPositionOfTouch = position;
    endTimeOfTouch = Time::time();
    canLongPress = true;
    // Both detectors read the values computed here. They exclude each other: a swipe needs more
    // than minSwipeLength and a tap needs less, so exactly 100 pixels by default is neither.
    UpdateSwipeData();
    DetectSwipe();
    TapLogic();
}

void SwipeManager::UpdateSwipeData() {
    totalDurationOftouch = endTimeOfTouch - startTimeOfTouch;
    swipeDirection = endPositionOfTouch - startPositionOfTouch;
    initialLengthOfSwipe = swipeDirection.magnitude();
    // Keeps the farthest distance, so a finger that wandered off and came back is not taken for a
    // tap or a long press.
    finalLengthOfSwipe = std::max(finalLengthOfSwipe, initialLengthOfSwipe);
}

// Runs on each held frame; canLongPress limits it to one event until Ended sets it again.
void SwipeManager::TryLongPress() {
    if (totalDurationOftouch > minLongPressTime && finalLengthOfSwipe < minSwipeLength && canLongPress) {
        OnLongTap.Raise();
        canLongPress = false;
    }
}

void SwipeManager::DetectSwipe() {
    if (!(finalLengthOfSwipe > minSwipeLength)) return;
    // Rounding can leave a component of a unit vector slightly beyond 1, where acos gives NaN;
    // hence the clamp below.
    const Vector2 d = swipeDirection.normalized();
    // Angle from straight up (0, 1), 0..180 degrees; 0 for a direction of no length.
    const float a = d.sqrMagnitude() > 0 ? std::acos(std::clamp(d.y, -1.0f, 1.0f)) * kRad2Deg : 0;
    const bool rightSide = swipeDirection.x > 0;
    if (SwipeController == SwipeDirections::FourDirectionalSwipe) {
        // The angle has no sign, so x tells right from left. Up is handled here for both sides,
        // which is why the left branch starts at the side. A drag of (80, -100) has an angle of
        // about 141 degrees: down in four-way mode, down-right in eight-way mode.
        if (rightSide || a < kFourWayUp) {
            bool& flag = a < kFourWayUp ? swipeUp : a < kFourWaySide ? swipeRight : swipeDown;
            flag = true;
        } else {
            bool& flag = a < kFourWaySide ? swipeLeft : swipeDown;
            flag = true;
        }
    } else if (SwipeController == SwipeDirections::EightDirectionalSwipe) {
        if (rightSide || a < kEightWayUp) {
            bool& flag = a < kEightWayUp             ? swipeUp
                         : a < kEightWayDiagonalUp   ? swipeUpRight
                         : a < kEightWaySide         ? swipeRight
                         : a < kEightWayDiagonalDown ? swipeDownRight
                                                     : swipeDown;
            flag = true;
        } else {
            bool& flag = a < kEightWayDiagonalUp     ? swipeUpLeft
                         : a < kEightWaySide         ? swipeLeft
                         : a < kEightWayDiagonalDown ? swipedownLeft
                                                     : swipeDown;
            flag = true;
        }
    }
}

// With the default 0.5 seconds, taps at 0, 0.2 and 0.4 first schedule a single tap, then replace
// it with a double tap due at 0.7, then cancel that and raise the triple tap at once. The third
// tap must also fall within 0.5 seconds of the first, because that test comes first.
void SwipeManager::TapLogic() {
    if (!(totalDurationOftouch < maxtapTime && finalLengthOfSwipe < minSwipeLength)) return;
    const float now = Time::time();
    // Scheduled for every tap, then canceled below if the tap proves to be part of a double.
    Invoke("TriggerSingleTap", timeBetweenTaps);
    if (!doubleTapInitialized) {
        doubleTapInitialized = true;
        firstTapTime = now;
        return;
    }
    if (now - firstTapTime >= timeBetweenTaps) return;  // too late: the single tap stays pending
    CancelInvoke("TriggerSingleTap");
    Invoke("TriggerDoubleTap", timeBetweenTaps);
    if (!tripleTapInitialized) {
        tripleTapInitialized = true;
        secondTapTime = now;
        return;
    }
    if (now - secondTapTime < timeBetweenTaps) {
        CancelInvoke("TriggerDoubleTap");
        TriggerTripleTap();
    }
}

void SwipeManager::TriggerSingleTap() {
    // Ends the sequence even when canTap blocks the event, so the next tap counts as a first one.
    doubleTapInitialized = false;
    if (canTap) OnSingleTap.Raise();
}

void SwipeManager::TriggerDoubleTap() {
    if (canDoubleTap) OnDoubleTap.Raise();
    // Closed after the event is raised, so that leftover taps are ignored until the timers below
    // open the gates again.
    canTap = canDoubleTap = false;
    Invoke("ReturnTapToTrue", tapNullifyTimeAfterTrigger);
    Invoke("ReturnDoubleTapToTrue", doubleTapNullifyTimeAfterTrigger);
    doubleTapInitialized = tripleTapInitialized = false;
}

// Called straight from TapLogic: no longer sequence exists, so there is nothing to wait for.
void SwipeManager::TriggerTripleTap() {
    if (canTripleTap) OnTripleTap.Raise();
    canTap = canDoubleTap = canTripleTap = false;
    Invoke("ReturnTapToTrue", tapNullifyTimeAfterTrigger);
    Invoke("ReturnDoubleTapToTrue", doubleTapNullifyTimeAfterTrigger);
    Invoke("ReturnTripleTapToTrue", tripleTapNullifyTimeAfterTrigger);
    doubleTapInitialized = tripleTapInitialized = false;
}

bool SwipeManager::CallMethod(std::string_view name) {
    if (name == "TriggerSingleTap")
        TriggerSingleTap();
    else if (name == "TriggerDoubleTap")
        TriggerDoubleTap();
    else if (name == "TriggerTripleTap")
        TriggerTripleTap();
    else if (name == "ReturnTapToTrue")
        ReturnTapToTrue();
    else if (name == "ReturnDoubleTapToTrue")
        ReturnDoubleTapToTrue();
    else if (name == "ReturnTripleTapToTrue")
        ReturnTripleTapToTrue();
    else
        return false;
    return true;
}

}  // namespace nyx
