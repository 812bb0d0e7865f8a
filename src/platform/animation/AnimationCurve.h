#pragma once
// A curve of one float over time: keys with a value and in/out slopes, evaluated as a cubic
// Hermite spline between neighbouring keys and held flat at the first and last key's value
// outside their range. Scene files give it as a list of keys, each [time, value] (flat slopes)
// or [time, value, inSlope, outSlope].
#include <vector>

namespace nyx {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
public:
    std::vector<Keyframe> keys;  // in ascending time

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    /// The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

    /// From (t0, v0) to (t1, v1), easing in and out: flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    bool operator==(const AnimationCurve&) const = default;
};

inline bool operator==(const Keyframe& a, const Keyframe& b) {
    return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent &&
           a.outTangent == b.outTangent;
}

}  // namespace nyx
