#pragma once
// The player's stored settings in one place: key, type, value when absent, range.
//
//   "masterVolume"    float  0.5  0..1    stored by MenuController.VolumeApply
//   "sens"            float  0.5  0..1    stored by MenuController.SensApply, read by the level
//   "brightness"      float  0.5  0..1    stored by MenuController.BrightnessApply
//   "qualitysetting"  int    1    1 high, anything else low; stored by QualityButton
#include <string>

namespace nyx {

struct FloatSetting {
    const char* key;
    float absent;  // the value when the key is not stored
    float min, max;
};
struct IntSetting {
    const char* key;
    int absent;
};

struct Settings {
    static constexpr FloatSetting kMasterVolume{"masterVolume", 0.5f, 0.0f, 1.0f};
    static constexpr FloatSetting kSens{"sens", 0.5f, 0.0f, 1.0f};
    static constexpr FloatSetting kBrightness{"brightness", 0.5f, 0.0f, 1.0f};
    static constexpr IntSetting kQuality{"qualitysetting", 1};

    static bool Has(const FloatSetting& s);
    static bool Has(const IntSetting& s);
    /// The stored value, or `otherwise` when the key is not stored. A stored value outside the
    /// range (a hand-edited file) is brought into it, a non-number gives `otherwise`; both are
    /// logged with the key.
    static float Read(const FloatSetting& s, float otherwise);
    static int Read(const IntSetting& s, int otherwise);
    static void Write(const FloatSetting& s, float v);
    static void Write(const IntSetting& s, int v);

    /// The ambient light level (0 to 55, of 255) for a value of the level's light slider (0 to 1).
    static int AmbientLevel(float sliderValue);

    /// The settings' number format "0.0": one digit after the point, halves rounded away from zero.
    static std::string Format(float v);
};

}  // namespace nyx
