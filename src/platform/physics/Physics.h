#pragma once
// Scene queries of the physics world.
#include <cstdint>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace nyx {

class Collider;
class Transform;

/// Whether a query reports trigger volumes.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the transform of the collider's object
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

/// Queries see moving bodies (rigid bodies, controllers and what hangs below them) where they are
/// now; static colliders moved or resized by code are seen from the next physics step on (or
/// after SyncTransforms). A ray that starts inside a collider does not hit it; a mesh collider is
/// hit from its front side only.
class Physics {
public:
    /// Nearest hit along the ray within `maxDistance`, against colliders whose layer is in `mask`
    /// (triggers included, as the engine the game was designed for does by default).
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                        std::uint32_t mask = Layers::kDefaultRaycastMask);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                        std::uint32_t mask = Layers::kDefaultRaycastMask) {
        RaycastHit h;
        return Raycast(origin, direction, h, maxDistance, mask);
    }
    /// The same, choosing whether trigger volumes count.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                        std::uint32_t mask, QueryTriggers triggers);
    /// Colliders whose bounds overlap a sphere.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                                std::uint32_t mask = Layers::kDefaultRaycastMask);
    /// Picks up every moved transform now (queries pick up moving bodies by themselves).
    static void SyncTransforms();
};

}  // namespace nyx
