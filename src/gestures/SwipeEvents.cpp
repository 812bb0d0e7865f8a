/*
 * Reads the manager's eight direction flags each frame and raises the event of the first one set.
 * The canSwipe latch closes after an event and opens again on a release.
 */
#include "gestures/SwipeEvents.h"

#include "gestures/SwipeManager.h"
#include "platform/input/Input.h"

namespace nyx {

NYX_REGISTER_COMPONENT(SwipeEvents);

void SwipeEvents::Awake() {
    swipeManager = GetComponent<SwipeManager>();
}

void SwipeEvents::Update() {
    const bool mouseReleased = Input::GetMouseButtonUp(0) && !Input::GetMouseButtonDown(0);
    bool fingerLifted = false;
    if (Input::touchCount() > 0) {
        TouchPhase p = Input::GetTouch(0).phase;
        fingerLifted = p == TouchPhase::Ended || p == TouchPhase::Canceled;
    }
    // Opened before the flags are read, because the manager sets them on the release itself.
    if (mouseReleased || fingerLifted) canSwipe = true;
    if (!swipeManager || !canSwipe) return;

    const SwipeManager& m = *swipeManager;
    const std::pair<bool, SwipeHandler*> order[] = {
        {m.SwipeUp(), &OnSwipeUp},       {m.SwipeUpRight(), &OnSwipeUpRight},
        {m.SwipeRight(), &OnSwipeRight}, {m.SwipeDownRight(), &OnSwipeDownRight},
        {m.SwipeDown(), &OnSwipeDown},   {m.SwipedownLeft(), &OnSwipeDownLeft},
        {m.SwipeLeft(), &OnSwipeLeft},   {m.SwipeUpLeft(), &OnSwipeUpLeft},
    };
    // The array order decides: the first set flag wins and ends the search.
    for (const auto& [flag, event] : order) {
        if (!flag) continue;
        canSwipe = false;
        event->Raise();
        return;
    }
}

}  // namespace nyx
