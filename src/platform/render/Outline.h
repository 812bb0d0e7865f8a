#pragma once
// The outline highlighter: while enabled, a line of `outlineWidth` pixels is drawn around the
// renderers of its object and its children (the looked-at item or container).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class Outline : public Component {
    NYX_COMPONENT(Outline)
public:
    Color outlineColor{1, 1, 1, 1};
    float outlineWidth = 3;  // pixels at 1080 lines; scales with the screen height
    template <class V>
    void fields(V& v) {
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
    }
};

}  // namespace nyx
