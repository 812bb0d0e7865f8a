#pragma once
// The layout rectangle of an interface element, relative to its parent's rectangle (the canvas
// at the top). Units are canvas units: the canvas is 1920 x 1080 units at the reference size and
// scales with the window; y points up.
//
//   anchorMin/anchorMax  corners of the anchor box, as fractions of the parent rectangle
//   pivot                the point of the rectangle that anchoredPosition places (fractions)
//   anchoredPosition     the pivot's offset from the anchor box's reference point
//   sizeDelta            the rectangle's size minus the anchor box's size
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

/// An axis-aligned rectangle; x, y is the lower left corner.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + w, y + h}; }
    Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
    NYX_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    template <class V>
    void fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    /// This rectangle inside a parent rectangle (both in the same units). The transform's local
    /// scale (x, y) scales it about its pivot.
    UiRect RectIn(const UiRect& parent) const;
    /// The rectangle in screen pixels (origin lower left), through the parents up to the canvas.
    UiRect ScreenRect() const;
    /// The rectangle's own size in canvas units.
    Vector2 size() const;
    /// Stretches to fill the parent (anchors 0..1, no offsets).
    void Stretch();
};

}  // namespace nyx
