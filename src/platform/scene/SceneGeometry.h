#pragma once
// The box colliders a scene file declares, in world space, with ray and overlap queries. The
// scene checker uses it to test content (places on surfaces, reachable furniture) from the file
// itself, independently of the physics module.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/SceneFile.h"

namespace nyx {

struct SceneBox {
    const GameObject* object = nullptr;
    std::string path;
    Vector3 center;       // world
    Quaternion rotation;  // world
    Vector3 halfExtents;  // world units, along the box's own axes
    bool trigger = false;
    int layer = 0;

    bool Contains(Vector3 p, float margin = 0) const;
};

struct SceneRayHit {
    const SceneBox* box = nullptr;
    float distance = 0;
    Vector3 point;
};

class SceneGeometry {
public:
    /// Every BoxCollider entry of the report whose object is active in the hierarchy.
    explicit SceneGeometry(const SceneFileReport& report);

    const std::vector<SceneBox>& boxes() const { return boxes_; }

    /// Nearest box hit by the ray within `maxDistance` whose layer is in `mask`. Solid boxes only
    /// unless `triggers`. A ray that starts inside a box hits it at distance 0.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, SceneRayHit& hit, std::uint32_t mask,
                 bool triggers) const;
    /// Solid boxes that contain `p` (with a margin in world units).
    std::vector<const SceneBox*> SolidsAt(Vector3 p, float margin = 0) const;

private:
    std::vector<SceneBox> boxes_;
};

}  // namespace nyx
