/*
 * Registers the settings component; its data and defaults are in the header.
 */
#include "effects/BloodDecalSettings.h"

namespace nyx {
NYX_REGISTER_COMPONENT(BloodDecalSettings);
}
