#pragma once
// The flat-world twin of NoiseZone, for levels laid out in the x-y plane: earshot is measured in
// that plane (depth along z is ignored). The engine has one physics world, so flat levels use its
// trigger volumes and perception agents; the game's own house has no use for this component.
#include <vector>

#include "monster/NoiseSpot.h"

namespace nyx {

class NoiseZone2D : public NoiseSpot {
    NYX_COMPONENT(NoiseZone2D)
public:
    /// The agents' vision sides closer than `range` to `pos` in the x-y plane, in scene order.
    static std::vector<PerceptionVision*> ListAgentsInRange2D(Vector2 pos, float range);

protected:
    std::vector<PerceptionVision*> Listeners(Vector3 spot) const override;
};

}  // namespace nyx
