/*
 * Puts a scene's ambient light and fog in force by copying them field by field into static
 * members; a new field must be copied here too.
 */
#include "platform/render/RenderSettings.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RenderSettings);

void RenderSettings::Apply(const Values& v) {
    ambientLight = v.ambientLight;
    fog = v.fog;
    fogColor = v.fogColor;
    fogMode = v.fogMode;
    fogDensity = v.fogDensity;
    fogStartDistance = v.fogStartDistance;
    fogEndDistance = v.fogEndDistance;
}

void RenderSettings::Awake() {
    Apply(scene);
}

}  // namespace nyx
