#pragma once
// Base of everything drawn on a canvas: a colour, and whether pointer rays stop at it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace nyx {

class Texture;

/// What interface elements draw with; rectangles are screen pixels, origin lower left.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    /// A filled rectangle, textured when `texture` is given (uv: the part of the texture shown).
    virtual void FillRect(const UiRect& r, Color c, const Texture* texture = nullptr,
                          UiRect uv = {0, 0, 1, 1}) = 0;
    virtual void FillEllipse(const UiRect& r, Color c, const Texture* texture = nullptr) = 0;
    virtual void FillRoundRect(const UiRect& r, Color c, float radius) = 0;
    virtual void StrokeRect(const UiRect& r, Color c, float thickness) = 0;
    /// Text wrapped to the rectangle's width and placed by `alignment` (0..8: rows top to bottom,
    /// columns left to right).
    virtual void DrawText(const UiRect& r, const std::string& text, float pixelSize, Color c, int alignment,
                          bool bold, float lineSpacing) = 0;
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // pointer rays stop here (and reach the controls above it in the tree)
    template <class V>
    void fields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
    /// Draws the element into `r` (screen pixels) with its canvas groups' combined alpha;
    /// `scale` is the canvas's pixels per canvas unit.
    virtual void Draw(UiPainter& p, const UiRect& r, float alpha, float scale) = 0;
};

inline Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

}  // namespace nyx
