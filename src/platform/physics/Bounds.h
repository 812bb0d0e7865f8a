#pragma once
// An axis-aligned box in world space: the bounds of a collider.
#include <cmath>

#include "platform/core/Math.h"

namespace nyx {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis

    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 mn, Vector3 mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }

    /// True when the boxes overlap or touch.
    bool Intersects(const Bounds& o) const {
        return std::fabs(center.x - o.center.x) <= extents.x + o.extents.x &&
               std::fabs(center.y - o.center.y) <= extents.y + o.extents.y &&
               std::fabs(center.z - o.center.z) <= extents.z + o.extents.z;
    }
    /// True when the point lies inside the box or on its surface.
    bool Contains(Vector3 p) const {
        return std::fabs(p.x - center.x) <= extents.x && std::fabs(p.y - center.y) <= extents.y &&
               std::fabs(p.z - center.z) <= extents.z;
    }
    /// Grows the box to hold `p`.
    void Encapsulate(Vector3 p) { *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        *this = FromMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
    }
    /// Squared distance from `p` to the box (0 inside).
    float SqrDistance(Vector3 p) const {
        float d = 0;
        for (int i = 0; i < 3; ++i) {
            float v = std::fabs(p[i] - center[i]) - extents[i];
            if (v > 0) d += v * v;
        }
        return d;
    }
};

}  // namespace nyx
