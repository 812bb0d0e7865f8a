/*
 * Carries the stored master volume to the options panel and the audio listener when the component
 * awakes. A missing volume key is taken as the sign that no settings are stored yet.
 */
#include "frontend/Init_LoadPreferences.h"

#include "frontend/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Init_LoadPreferences);

void Init_LoadPreferences::Awake() {
    Log::Info("Loading player prefs test");
    if (!canUse) return;
    if (Settings::Has(Settings::kMasterVolume)) {
        float v = Settings::Read(Settings::kMasterVolume, Settings::kMasterVolume.absent);
        if (volumeText) volumeText->text = Settings::Format(v);
        if (volumeSlider) volumeSlider->SetValue(v);
        AudioSource::SetListenerVolume(v);
    } else if (menuController) {
        // ResetButton ignores its argument, so this resets the sensitivity too, not just the
        // volume.
        menuController->ResetButton("Audio");
    } else {
        Log::Warning("Init_LoadPreferences: no menuController is set; the default settings are not stored");
    }
}

}  // namespace nyx
