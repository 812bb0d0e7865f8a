#pragma once
// The outline highlighter around a looked-at item or container. The game only switches it on and
// off (the component's enabled flag); the renderer draws the outline of enabled ones.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class Outline : public Component {
    NYX_COMPONENT(Outline)
public:
    Color outlineColor{1, 1, 1, 1};
    float outlineWidth = 2;  // pixels
    template <class V>
    void fields(V& v) {
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
    }
};

}  // namespace nyx
