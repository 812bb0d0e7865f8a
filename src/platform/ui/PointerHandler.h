#pragma once
// Pointer events of interface controls. A component that wants them inherits PointerHandler next
// to Component; the event system finds it on the control under the finger (or on the nearest
// parent of it that has one).
//
//   class JoystickMovement : public Component, public PointerHandler { ... };
#include "platform/core/Math.h"

namespace nyx {

class PointerEvent {
public:
    int fingerId = 0;       // the touch's finger; the mouse counts as a finger too
    Vector2 position;       // screen pixels, origin lower left
    Vector2 delta;          // movement since the previous event of this finger
    Vector2 pressPosition;  // where the finger went down
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Down and up on the same control.
    virtual void OnPointerClick(const PointerEvent&) {}
    /// The finger moved while pressing this control (also once it has slid off it).
    virtual void OnDrag(const PointerEvent&) {}
};

}  // namespace nyx
