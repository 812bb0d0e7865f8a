#pragma once
// The scene-wide drawing settings: ambient light and fog.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// A set of render settings: a scene's own, or the engine's defaults.
struct RenderSettingsValues {
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
};

/// Scene-wide drawing settings. The static members are the settings in force; a scene load
/// resets them to these defaults. A scene with settings of its own carries one RenderSettings
/// component, which puts its values in force when it awakes.
class RenderSettings : public Component {
    NYX_COMPONENT(RenderSettings)
public:
    using Values = RenderSettingsValues;
    Values scene;  // the scene's own values, put in force when it loads

    // The settings in force, read by the renderer; the defaults until a scene brings its own.
    static inline Color ambientLight = Values{}.ambientLight;
    static inline bool fog = Values{}.fog;
    static inline Color fogColor = Values{}.fogColor;
    static inline FogMode fogMode = Values{}.fogMode;
    static inline float fogDensity = Values{}.fogDensity;
    static inline float fogStartDistance = Values{}.fogStartDistance;
    static inline float fogEndDistance = Values{}.fogEndDistance;
    /// Back to the defaults (a scene unloads).
    static void Reset() { Apply(Values{}); }
    /// Puts `v` in force.
    static void Apply(const Values& v);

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
