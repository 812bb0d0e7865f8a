/*
 * Works out how many pixels one canvas unit covers by blending the width and height ratios on a
 * logarithmic scale.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"

namespace nyx {

float Canvas::ScaleFactor(int w, int h) const {
    float rw = referenceResolution.x > 1 ? referenceResolution.x : 1920;
    float rh = referenceResolution.y > 1 ? referenceResolution.y : 1080;
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A size of 0 or less counts as 1, which keeps the logarithm finite.
    float lw = std::log2(static_cast<float>(w > 0 ? w : 1) / rw);
    float lh = std::log2(static_cast<float>(h > 0 ? h : 1) / rh);
    // For 3840 x 1080 against 1920 x 1080, lw is 1 and lh is 0, so m = 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const {
    return ScaleFactor(Screen::width(), Screen::height());
}

}  // namespace nyx
