#pragma once
// The visible beam of a spot light (the flashlight's), drawn as a soft additive cone along the
// object's forward direction. With a Light on the same object it takes its angle, length and
// colour from the light unless told otherwise.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class VolumetricLightBeam : public Component {
    NYX_COMPONENT(VolumetricLightBeam)
public:
    Color color{1, 0.95f, 0.85f, 1};
    float intensity = 0.05f;  // how brightly the air in the beam glows, per metre
    float spotAngle = 30;     // degrees; used without a Light
    float length = 6;         // world units; used without a Light
    bool colorFromLight = true;
    bool geometryFromLight = true;
    float startOffset = 0.05f;  // the beam starts this far in front of the lamp
    template <class V>
    void fields(V& v) {
        v("color", color);
        v("intensity", intensity);
        v("spotAngle", spotAngle);
        v("length", length);
        v("colorFromLight", colorFromLight);
        v("geometryFromLight", geometryFromLight);
        v("startOffset", startOffset);
    }
};

}  // namespace nyx
