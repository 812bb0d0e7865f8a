#pragma once
// Lights of the scene and the scene-wide lighting settings. A spot light shines along its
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

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// Scene-wide drawing settings. The static members are the settings in force; a scene load
/// resets them to these defaults. A scene with settings of its own carries one RenderSettings
/// component, which puts its values in force when it awakes.
class RenderSettings : public Component {
    NYX_COMPONENT(RenderSettings)
public:
    static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;
    static void Reset();

    /// The scene's own values, by the names of the settings.
    struct Values {
        Color ambientLight{0.2f, 0.2f, 0.2f, 1};
        bool fog = false;
        Color fogColor{0.5f, 0.5f, 0.5f, 1};
        FogMode fogMode = FogMode::ExponentialSquared;
        float fogDensity = 0.01f;
        float fogStartDistance = 0;
        float fogEndDistance = 300;
    } scene;
    template <class V>
    void fields(V& v) {
        v("ambientLight", scene.ambientLight);
        v("fog", scene.fog);
        v("fogColor", scene.fogColor);
        v("fogMode", scene.fogMode);
        v("fogDensity", scene.fogDensity);
        v("fogStartDistance", scene.fogStartDistance);
        v("fogEndDistance", scene.fogEndDistance);
    }
    void Awake() override;
};

}  // namespace nyx
