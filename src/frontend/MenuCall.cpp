/*
 * Splits a control's call text into an operation and its argument, and picks the value a slider
 * operation works on.
 */
#include "frontend/MenuCall.h"

#include <cstdlib>

#include "platform/ui/Slider.h"

namespace nyx {

MenuCall MenuCall::Parse(std::string_view call) {
    MenuCall c;
    // The name is a view into the caller's text and must not outlive it; the argument is a copy.
    c.name = call;
    if (auto open = call.find('('); open != std::string_view::npos && call.back() == ')') {
        c.name = call.substr(0, open);
        // For "MouseClick(Exit)" the bracket is at 10 and the size is 16, so 16 - 10 - 2 = 4
        // characters are taken: "Exit".
        c.arg = std::string(call.substr(open + 1, call.size() - open - 2));
        c.hasArg = true;
    }
    return c;
}

std::optional<float> MenuCall::number() const {
    if (!hasArg || arg.empty()) return std::nullopt;
    char* end = nullptr;
    float v = std::strtof(arg.c_str(), &end);
    // The whole argument must be used up, so "0.5x" is no number.
    if (end && *end == '\0') return v;
    return std::nullopt;
}

float SliderValue(const Ref<Slider>& own, float otherwise) {
    if (Slider* s = Slider::Raising()) return s->value;
    return own ? own->value : otherwise;
}

}  // namespace nyx
