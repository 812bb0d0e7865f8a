#pragma once
// The numbers the physics and navigation libraries can take. Bullet's broadphase corrupts itself
// on boxes near the float range, Recast sizes its grid from the bounds, so every position, scale
// and size that comes from outside (scene files, the save file, the console) is checked against
// these before it reaches them.
//
//   - any world position, and any point of a collider's bounds: each coordinate within
//     +-kMaxCoordinate;
//   - a scale component: finite, |s| <= kMaxScale (0 is allowed: a flattened object);
//   - at run time the player and the monster stay within the level: the bounds of the scene's
//     static colliders grown by kLevelMargin on every side (PhysicsWorld::LevelBounds).
#include <cmath>

#include "platform/core/Math.h"

namespace nyx {

struct WorldLimits {
    static constexpr float kMaxCoordinate = 10000.0f;  // units from the origin on each axis
    static constexpr float kMaxScale = 1000.0f;
    static constexpr float kLevelMargin = 50.0f;  // units around the level's colliders

    static bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    static bool InWorld(Vector3 p) {
        return Finite(p) && std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
               std::fabs(p.z) <= kMaxCoordinate;
    }
    static bool ValidScale(Vector3 s) {
        return Finite(s) && std::fabs(s.x) <= kMaxScale && std::fabs(s.y) <= kMaxScale &&
               std::fabs(s.z) <= kMaxScale;
    }
};

}  // namespace nyx
