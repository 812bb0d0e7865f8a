#pragma once
// A text element of the interface, drawn in DejaVu Sans. `fontSize` is in canvas units, so text
// grows and shrinks with the window; each pixel size is baked separately, so it stays sharp.
#include <string>

#include "platform/ui/Graphic.h"

namespace nyx {

class Text : public Graphic {
    NYX_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 24;
    int alignment = 4;  // 0..8, rows top to bottom, columns left to right; 4 is centred
    int fontStyle = 0;  // 0 normal, 1 bold
    float lineSpacing = 1;
    Text() { raycastTarget = false; }  // labels do not catch pointers unless the scene says so
    template <class V>
    void fields(V& v) {
        v("text", text);
        v("fontSize", fontSize);
        v("color", color);
        v("alignment", alignment);
        v("fontStyle", fontStyle);
        v("lineSpacing", lineSpacing);
        v("raycastTarget", raycastTarget);
    }
    void Draw(UiPainter& p, const UiRect& r, float alpha, float scale) override;
};

}  // namespace nyx
