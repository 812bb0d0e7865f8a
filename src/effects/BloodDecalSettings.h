/*
 * Holds plain values and no behaviour; fields hands each one to a visitor by reference under the
 * member's own name, so the visitor can read or set it.
 */
#pragma once
// Settings read by the blood decal kit's components.
#include "platform/core/Component.h"

namespace nyx {

// The numbers are written out, so reordering the names does not change their values.
enum class DecalRenderMode { Floor_XZ = 0, AverageRayBetwenForwardAndFloor = 1 };

class BloodDecalSettings : public Component {
    NYX_COMPONENT(BloodDecalSettings)
public:
    float AnimationSpeed = 1;
    float GroundHeight = 0;
    float LightIntensityMultiplier = 1;
    bool FreezeDecalDisappearance = false;
    DecalRenderMode DecalRenderinMode = DecalRenderMode::Floor_XZ;
    bool ClampDecalSideSurface = false;
    template <class V>
    void fields(V& v) {
        v("AnimationSpeed", AnimationSpeed);
        v("GroundHeight", GroundHeight);
        v("LightIntensityMultiplier", LightIntensityMultiplier);
        v("FreezeDecalDisappearance", FreezeDecalDisappearance);
        v("DecalRenderinMode", DecalRenderinMode);
        v("ClampDecalSideSurface", ClampDecalSideSurface);
    }
};

}  // namespace nyx
