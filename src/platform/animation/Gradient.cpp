/*
 * Evaluates a colour gradient by blending its colour keys and alpha keys separately through one
 * shared helper.
 */
#include "platform/animation/Gradient.h"

#include <algorithm>

namespace nyx {

namespace {
template <class K, class Get>
auto Blend(const std::vector<K>& keys, float t, Get get, decltype(get(keys.front())) none) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    // The early returns leave t strictly between the end keys, so next is neither begin nor end
    // and next - 1 is valid. With keys at 0 and 0.5, t = 0.125 gives s = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.time; });
    const K& b = *next;
    const K& a = *(next - 1);
    float span = b.time - a.time;
    float s = span > 0 ? (t - a.time) / span : 1;
    return get(a) + (get(b) - get(a)) * s;
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    Vector3 rgb = Blend(
        colorKeys, time,
        [](const GradientColorKey& k) {
            return Vector3{k.color.r, k.color.g, k.color.b};
        },
        Vector3{1, 1, 1});
    float a = Blend(
        alphaKeys, time, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
    return {rgb.x, rgb.y, rgb.z, a};
}

}  // namespace nyx
