#include "effects/BloodDecalSettings.h"
#include "platform/core/RefTarget.h"

namespace nyx {
NYX_REGISTER_COMPONENT(BloodDecalSettings);
}
