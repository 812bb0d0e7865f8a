#pragma once
// A call by name from a menu's control: "Name" or "Name(argument)", as buttons and sliders name
// the operation they run.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"

namespace nyx {

class Slider;

struct MenuCall {
    std::string_view name;  // the operation
    std::string arg;        // what stands between the brackets
    bool hasArg = false;    // whether there were brackets at all

    static MenuCall Parse(std::string_view call);
    /// The argument as a number, when it is one.
    std::optional<float> number() const;
};

/// The value a slider operation works on: the slider raising the call, else `own`, else
/// `otherwise`.
float SliderValue(const Ref<Slider>& own, float otherwise);

}  // namespace nyx
