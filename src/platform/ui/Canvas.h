#pragma once
// A canvas: the root of a tree of interface controls, drawn when enabled, over the 3-D picture,
// in ascending `sortingOrder`. It lays its elements out on a reference size of 1920 x 1080 units,
// scaled to the screen; `matchWidthOrHeight` 0 follows the width, 1 the height, 0.5 both equally.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class Canvas : public Component {
    NYX_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    template <class V>
    void fields(V& v) {
        v("sortingOrder", sortingOrder);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
    }
    /// Screen pixels per canvas unit for a screen of w x h pixels.
    float ScaleFactor(int w, int h) const;
    /// The same for the current screen.
    float scaleFactor() const;
};

}  // namespace nyx
