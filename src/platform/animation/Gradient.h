#pragma once
// A colour gradient over normalised time 0..1: colour keys (time, r, g, b) and alpha keys
// (time, a), each blended linearly between neighbouring keys and held at the end keys' values
// outside them. A new gradient is white and opaque throughout. Scene files give it as
// {"colorKeys": [[time, r, g, b], ...], "alphaKeys": [[time, a], ...]}.
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

struct GradientColorKey {
    float time = 0;
    Color color{1, 1, 1, 1};  // alpha unused
};
struct GradientAlphaKey {
    float time = 0;
    float alpha = 1;
};

class Gradient {
public:
    std::vector<GradientColorKey> colorKeys{{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 1}}};  // ascending time
    std::vector<GradientAlphaKey> alphaKeys{{0, 1}, {1, 1}};                        // ascending time

    Color Evaluate(float time) const;
};

}  // namespace nyx
