/*
 * Reads and writes the comfort options straight in the preferences and keeps no copy, so a change
 * shows at the next read. Ranges are clamped both when stored and when read. The mouse speed is
 * the exception to deleting defaults: its missing key means "follow the touch sensitivity", so a
 * chosen speed is stored whatever its value.
 */
#include "frontend/ComfortSettings.h"

#include <algorithm>
#include <cmath>

#include "frontend/Settings.h"
#include "platform/input/Input.h"
#include "platform/storage/PlayerPrefs.h"

namespace nyx {

namespace {
bool ReadFlag(const char* key, bool otherwise) {
    if (!PlayerPrefs::HasKey(key)) return otherwise;
    return PlayerPrefs::GetInt(key, otherwise ? 1 : 0) != 0;
}
// `byDefault` must match the default the getter passes to ReadFlag, because a deleted key reads as
// that one.
void WriteFlag(const char* key, bool on, bool byDefault) {
    if (on == byDefault)
        PlayerPrefs::DeleteKey(key);
    else
        PlayerPrefs::SetInt(key, on ? 1 : 0);
}
float ReadRange(const char* key, float otherwise, float lo, float hi) {
    if (!PlayerPrefs::HasKey(key)) return otherwise;
    float v = PlayerPrefs::GetFloat(key, otherwise);
    // A stored size of 1.9 reads as 1.5; NaN or infinity reads as the default.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : otherwise;
}
void WriteRange(const char* key, float v, float byDefault, float lo, float hi) {
    // Clamping comes before the comparison: an opacity of 1.3 becomes 1, equals the default, and
    // its key is removed.
    v = std::isfinite(v) ? std::clamp(v, lo, hi) : byDefault;
    if (std::fabs(v - byDefault) < 1e-4f)
        PlayerPrefs::DeleteKey(key);
    else
        PlayerPrefs::SetFloat(key, v);
}
}  // namespace

bool ComfortSettings::invertLook() {
    return ReadFlag(kInvertLook, false);
}
void ComfortSettings::SetInvertLook(bool on) {
    WriteFlag(kInvertLook, on, false);
}

bool ComfortSettings::hasMouseSens() {
    return PlayerPrefs::HasKey(kMouseSens);
}
float ComfortSettings::mouseSens() {
    float touch = Settings::Read(Settings::kSens, Settings::kSens.absent);
    return ReadRange(kMouseSens, touch, Settings::kSens.min, Settings::kSens.max);
}
void ComfortSettings::SetMouseSens(float v) {
    // WriteRange would not do here: deleting the key would tie the mouse to later changes of the
    // touch sensitivity.
    v = std::isfinite(v) ? std::clamp(v, Settings::kSens.min, Settings::kSens.max) : Settings::kSens.absent;
    PlayerPrefs::SetFloat(kMouseSens, v);
}
void ComfortSettings::ClearMouseSens() {
    PlayerPrefs::DeleteKey(kMouseSens);
}

float ComfortSettings::controlsSize() {
    return ReadRange(kControlsSize, 1.0f, kSizeMin, kSizeMax);
}
void ComfortSettings::SetControlsSize(float v) {
    WriteRange(kControlsSize, v, 1.0f, kSizeMin, kSizeMax);
}
float ComfortSettings::controlsOpacity() {
    return ReadRange(kControlsOpacity, 1.0f, kOpacityMin, kOpacityMax);
}
void ComfortSettings::SetControlsOpacity(float v) {
    WriteRange(kControlsOpacity, v, 1.0f, kOpacityMin, kOpacityMax);
}

bool ComfortSettings::hideTouchControls() {
    return ReadFlag(kHideTouchControls, false);
}
void ComfortSettings::SetHideTouchControls(bool on) {
    WriteFlag(kHideTouchControls, on, false);
}
bool ComfortSettings::vibration() {
    return ReadFlag(kVibration, true);
}
void ComfortSettings::SetVibration(bool on) {
    WriteFlag(kVibration, on, true);
}
bool ComfortSettings::captions() {
    return ReadFlag(kCaptions, false);
}
void ComfortSettings::SetCaptions(bool on) {
    WriteFlag(kCaptions, on, false);
}

void ComfortSettings::ResetToDefaults() {
    // A new setting's key has to join this list, or the reset leaves it stored. Removing
    // kMouseSens makes the mouse follow the touch speed again.
    for (const char* k : {kInvertLook, kMouseSens, kControlsSize, kControlsOpacity, kHideTouchControls,
                          kVibration, kCaptions})
        PlayerPrefs::DeleteKey(k);
}

void ComfortSettings::Vibrate() {
    if (vibration()) Handheld::Vibrate();
}

}  // namespace nyx
