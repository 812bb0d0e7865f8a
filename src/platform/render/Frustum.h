#pragma once
// The six planes of a view-projection: what a camera or a shadow-casting light can see; for a
// camera's view also the rooms it sees through their doorways (RoomCulling), and where its eye is.
#include <cstdint>

#include "platform/physics/Bounds.h"

namespace nyx {

struct Mat4;
class RoomCulling;

/// What the rooms answered for one thing in the view numbered `view` (`RoomCulling::view`): kept
/// by whoever asks for the same thing many times in a view.
struct RoomAnswer {
    std::uint64_t view = 0;
    bool seen = false;
};

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const Mat4& viewProj);
    /// Whether any part of the box can be inside (and, with rooms, be seen through them).
    bool Sees(const Bounds& b) const;
    /// Whether any part of the box can be inside the six planes (the rooms not asked).
    bool SeesPlanes(const Bounds& b) const;
    /// `Sees`, with the rooms' answer for the box taken from `kept` when it is of this view (and
    /// kept there when it is not).
    bool Sees(const Bounds& b, RoomAnswer& kept) const;

    /// What the camera sees of the rooms, asked after the planes (null: everything in them).
    const RoomCulling* rooms = nullptr;
    /// Where a camera's eye is, for drawing near things first.
    Vector3 eye;
    bool hasEye = false;

private:
    float planes_[6][4] = {};  // a, b, c, d: inside where ax + by + cz + d >= 0
};

/// The world box around a local box placed by `m`.
Bounds TransformBounds(const Bounds& b, const Mat4& m);

}  // namespace nyx
