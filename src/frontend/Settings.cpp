/*
 * Reads and writes the player's settings in the preferences store, and turns values into light
 * levels and text. Float reads are checked against the setting's range, while integer reads and
 * both kinds of write pass the value on unchanged. The caller supplies the fallback for a missing
 * key; the `absent` member is not consulted here.
 */
#include "frontend/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace nyx {

bool Settings::Has(const FloatSetting& s) {
    return PlayerPrefs::HasKey(s.key);
}
bool Settings::Has(const IntSetting& s) {
    return PlayerPrefs::HasKey(s.key);
}

float Settings::Read(const FloatSetting& s, float otherwise) {
    if (!PlayerPrefs::HasKey(s.key)) return otherwise;
    float v = PlayerPrefs::GetFloat(s.key, otherwise);
    // Tested before the range, because NaN compares false with both limits and would slip through
    // as valid.
    if (!std::isfinite(v)) {
        Log::Warning(std::string("settings: the stored \"") + s.key + "\" is not a number; using " +
                     Format(otherwise));
        return otherwise;
    }
    if (v < s.min || v > s.max) {
        float c = std::clamp(v, s.min, s.max);
        Log::Warning(std::string("settings: the stored \"") + s.key + "\" (" + std::to_string(v) +
                     ") is outside " + Format(s.min) + " to " + Format(s.max) + "; using " + Format(c));
        return c;
    }
    return v;
}

int Settings::Read(const IntSetting& s, int otherwise) {
    if (!PlayerPrefs::HasKey(s.key)) return otherwise;
    return PlayerPrefs::GetInt(s.key, otherwise);
}

void Settings::Write(const FloatSetting& s, float v) {
    PlayerPrefs::SetFloat(s.key, v);
}
void Settings::Write(const IntSetting& s, int v) {
    PlayerPrefs::SetInt(s.key, v);
}

int Settings::AmbientLevel(float v) {
    // NOTE: deliberate mixed precision: 0.5 is compared as a float, the other thresholds as
    // doubles against the widened value, so exactly 0.9f (0.89999998) counts as below 0.9.
    const double d = static_cast<double>(v);
    // Steps are tested from the top down, so the first match wins. 0.7f widens to slightly less
    // than 0.7 and gives 40, whereas 0.8f widens to slightly more than 0.8 and gives 50.
    if (d >= 0.9) return 55;
    if (d >= 0.8) return 50;
    if (d >= 0.7) return 45;
    if (d >= 0.6) return 40;
    if (v >= 0.5f) return 25;
    if (d >= 0.4) return 15;
    if (d >= 0.3) return 10;
    if (d >= 0.2) return 5;
    return 0;
}

std::string Settings::Format(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // A float times ten is exact in double precision, so the rounding sees the float's true value.
    double tenths = std::round(static_cast<double>(v) * 10.0);
    // The sign is taken after rounding, so -0.04 prints as "0.0" and not "-0.0".
    bool negative = tenths < 0;
    double a = std::fabs(tenths);
    char buf[64];
    // Splits the whole tenths into digits: 0.25 rounds to 3 tenths and prints "0.3"; 12.34 becomes
    // 123 and prints "12.3". The largest float has 39 digits before the point, which fits the
    // buffer.
    std::snprintf(buf, sizeof buf, "%s%.0f.%d", negative ? "-" : "", std::floor(a / 10.0),
                  static_cast<int>(std::fmod(a, 10.0)));
    return buf;
}

}  // namespace nyx
