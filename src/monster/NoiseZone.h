#pragma once
// A spot in the level that makes a noise when the player steps into it (see NoiseSpot), heard by
// every monster within `alert_range` world units.
#include "monster/NoiseSpot.h"

namespace nyx {

class NoiseZone : public NoiseSpot {
    NYX_COMPONENT(NoiseZone)

protected:
    std::vector<PerceptionVision*> Listeners(Vector3 spot) const override;
};

}  // namespace nyx
