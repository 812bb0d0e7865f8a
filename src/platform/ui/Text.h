#pragma once
// A text element of the interface.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Text : public Component {
    NYX_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 24;
    FontStyle fontStyle = FontStyle::Normal;
    Color color{1, 1, 1, 1};
    int alignment = 4;  // 0..8, rows top to bottom, columns left to right; 4 is centred
    template <class V>
    void fields(V& v) {
        v("text", text);
        v("fontSize", fontSize);
        v("fontStyle", fontStyle);
        v("color", color);
        v("alignment", alignment);
    }
};

}  // namespace nyx
