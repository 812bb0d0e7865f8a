#pragma once
// Pointer events of an interface element passed on to the scene: each kind of event has its own
// list of listeners, set in the scene ("onPointerUp": [{"target": path, "method": "TurnStop"}]).
// It sits next to the element's graphic, and next to any other control on the same object, which
// keeps receiving the same events.
#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/PointerHandler.h"

namespace nyx {

class EventTrigger : public Component, public PointerHandler {
    NYX_COMPONENT(EventTrigger)
public:
    SceneEvent onPointerDown;
    SceneEvent onPointerUp;
    SceneEvent onPointerClick;
    SceneEvent onDrag;

    template <class V>
    void fields(V& v) {
        v("onPointerDown", onPointerDown);
        v("onPointerUp", onPointerUp);
        v("onPointerClick", onPointerClick);
        v("onDrag", onDrag);
    }

    void OnPointerDown(const PointerEvent&) override { onPointerDown.Invoke(); }
    void OnPointerUp(const PointerEvent&) override { onPointerUp.Invoke(); }
    void OnPointerClick(const PointerEvent&) override { onPointerClick.Invoke(); }
    void OnDrag(const PointerEvent&) override { onDrag.Invoke(); }
};

}  // namespace nyx
