/*
 * Scales the turn by the frame time, so the speed does not depend on the frame rate.
 */
#include "effects/RuneringFX_AxisRotateByTime.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RuneringFX_AxisRotateByTime);

void RuneringFX_AxisRotateByTime::Update() {
    transform()->Rotate(RotateAxis * Time::deltaTime(), Space::Self);
}

}  // namespace nyx
