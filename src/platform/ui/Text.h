#pragma once
// A text element of the interface.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class Text : public Component {
    NYX_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 24;
    Color color{1, 1, 1, 1};
    int alignment = 4;  // 0..8, rows top to bottom, columns left to right; 4 is centred
    template <class V>
    void fields(V& v) {
        v("text", text);
        v("fontSize", fontSize);
        v("color", color);
        v("alignment", alignment);
    }
};

}  // namespace nyx
