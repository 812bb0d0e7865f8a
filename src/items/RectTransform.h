#pragma once
// The layout rectangle of an interface element: where it sits relative to its anchors, in pixels.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class RectTransform : public Component {
    NYX_COMPONENT(RectTransform)
public:
    Vector2 anchoredPosition;  // pixels from the anchor point
    Vector2 sizeDelta{100, 30};
    template <class V>
    void fields(V& v) {
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }
};

}  // namespace nyx
