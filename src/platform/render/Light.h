#pragma once
// Lights of the scene. A spot light shines along its
// object's forward direction; its cone is `spotAngle` degrees wide and softens from
// `innerSpotAngle` outwards. One shadow-casting spot light (the flashlight) gets a shadow map.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
    NYX_COMPONENT(Light)
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;           // world units
    float spotAngle = 30;       // degrees, the whole cone
    float innerSpotAngle = 18;  // degrees, full brightness inside
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    template <class V>
    void fields(V& v) {
        v("type", type);
        v("color", color);
        v("intensity", intensity);
        v("range", range);
        v("spotAngle", spotAngle);
        v("innerSpotAngle", innerSpotAngle);
        v("shadows", shadows);
        v("shadowStrength", shadowStrength);
    }
};

}  // namespace nyx
