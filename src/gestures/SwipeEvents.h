#pragma once
// Turns the swipe flags of the swipe manager on the same object into one event per swipe. Part of
// the touch gesture kit.
#include "platform/core/ClassEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace nyx {

class SwipeManager;

class SwipeEvents : public Component {
    NYX_COMPONENT(SwipeEvents)
public:
    using SwipeHandler = ClassEvent;
    // Class-wide events, shared by every instance.
    static inline SwipeHandler OnSwipeUp, OnSwipeUpRight, OnSwipeRight, OnSwipeDownRight, OnSwipeDown,
        OnSwipeDownLeft, OnSwipeLeft, OnSwipeUpLeft;

    Ref<SwipeManager> swipeManager;  // found on the same object at creation
    bool canSwipe = true;

    template <class V>
    void fields(V& v) {
        v("canSwipe", canSwipe);
    }

    void Awake() override;
    void Update() override;
};

}  // namespace nyx
