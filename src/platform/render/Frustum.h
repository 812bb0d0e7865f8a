#pragma once
// The six planes of a view-projection: what a camera or a shadow-casting light can see.
#include "platform/physics/Bounds.h"

namespace nyx {

struct Mat4;

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const Mat4& viewProj);
    /// Whether any part of the box can be inside.
    bool Sees(const Bounds& b) const;

private:
    float planes_[6][4] = {};  // a, b, c, d: inside where ax + by + cz + d >= 0
};

/// The world box around a local box placed by `m`.
Bounds TransformBounds(const Bounds& b, const Mat4& m);

}  // namespace nyx
