/*
 * Picks listeners by scanning the scene's vision components and comparing their x-y distance to
 * the zone.
 */
#include "monster/NoiseZone2D.h"

#include "platform/ai/PerceptionAgent.h"
#include "platform/core/SceneManager.h"

namespace nyx {

NYX_REGISTER_COMPONENT(NoiseZone2D);

std::vector<PerceptionVision*> NoiseZone2D::ListAgentsInRange2D(Vector2 pos, float range) {
    std::vector<PerceptionVision*> out;
    for (PerceptionVision* v : FindObjectsOfType<PerceptionVision>()) {
        Vector3 p = v->transform()->position();
        // The limit itself is outside: an offset of (3, 4) is 5 units, too far for range 5.
        if ((Vector2{p.x, p.y} - pos).magnitude() < range) out.push_back(v);
    }
    return out;
}

std::vector<PerceptionVision*> NoiseZone2D::Listeners(Vector3 spot) const {
    return ListAgentsInRange2D({spot.x, spot.y}, alert_range);
}

}  // namespace nyx
