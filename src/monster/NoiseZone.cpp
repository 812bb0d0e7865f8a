/*
 * Hears by straight-line distance in all three axes, so height counts too.
 */
#include "monster/NoiseZone.h"

#include "platform/ai/PerceptionAgent.h"

namespace nyx {

NYX_REGISTER_COMPONENT(NoiseZone);

std::vector<PerceptionVision*> NoiseZone::Listeners(Vector3 spot) const {
    return PerceptionAgent::ListAgentsInRange(spot, alert_range);
}

}  // namespace nyx
