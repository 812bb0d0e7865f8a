/*
 * Runs the main menu: it switches the panels, holds the working values of volume, sensitivity and
 * brightness, and starts a new or saved game. Controls reach it by name through CallMethod. The
 * slider methods change a working value and its label, and the Apply methods write it to the
 * preferences; going back to the main panel applies all three. StartNewGame and ContinueGame need
 * no menu object, so other code can start a game the same way.
 */
#include "frontend/MenuController.h"

#include <optional>

#include "frontend/MenuCall.h"
#include "frontend/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Application.h"
#include "save/SaveFile.h"
#include "session/StaticVariables.h"

namespace nyx {

NYX_REGISTER_COMPONENT(MenuController);

namespace {
constexpr float kConfirmationSeconds = 2.0f;  // the confirmation panel stays this long

void ShowValue(const Ref<Text>& label, float v) {
    if (label) label->text = Settings::Format(v);
}

/// Sets a slider as the engine's value setter does: a change raises its event.
void SetSlider(const Ref<Slider>& s, float v) {
    if (s) s->SetValue(v);
}
}  // namespace

// A panel the scene leaves unset costs a warning and nothing more, so the other panels of the same
// step still switch. `field` serves only to name the panel in the log.
void MenuController::Show(const Ref<GameObject>& go, bool on, const char* field) {
    if (go) {
        go->SetActive(on);
        return;
    }
    Log::Warning(std::string("MenuController: the scene gives no object for \"") + field +
                 "\"; that panel cannot be shown or hidden");
}

// ---- Start-up ---------------------------------------------------------------------------------

void MenuController::Start() {
    Volume = Settings::Read(Settings::kMasterVolume, Volume);
    Sens = Settings::Read(Settings::kSens, Sens);
    Brightness = Settings::Read(Settings::kBrightness, Brightness);
    if (brightnessSlider) {
        SetSlider(brightnessSlider, Brightness);
        // Called directly as well, because the slider raises its event only on a change: one that
        // already stands at the stored value would leave the label unset. The same goes for the
        // two sliders below.
        BrightnessSlider(Brightness);
    }
    SetSlider(senSlider, Sens);
    SensSlider(Sens);
    SetSlider(volumeSlider, Volume);
    VolumeSlider(Volume);
    // Only the volume is written back at the start; sensitivity and brightness wait for their own
    // Apply methods or a return to the main panel.
    VolumeApply();
}

// ---- Settings ---------------------------------------------------------------------------------

void MenuController::VolumeSlider(float volume) {
    Volume = volume;
    ShowValue(volumeText, volume);
    // The new volume is heard while the slider moves, but it is not stored until VolumeApply.
    AudioSource::SetListenerVolume(Volume);
}

void MenuController::SensSlider(float sens) {
    Sens = sens;
    ShowValue(sensText, sens);
}

void MenuController::BrightnessSlider(float brightness) {
    Brightness = brightness;
    ShowValue(brightnessText, brightness);
}

void MenuController::VolumeApply() {
    Settings::Write(Settings::kMasterVolume, Volume);
}
void MenuController::SensApply() {
    Settings::Write(Settings::kSens, Sens);
}
void MenuController::BrightnessApply() {
    Settings::Write(Settings::kBrightness, Brightness);
}

// The argument is ignored: whatever name a control passes, the reset covers all the settings, not
// one group.
void MenuController::ResetButton(const std::string&) {
    Volume = Settings::kMasterVolume.absent;
    SetSlider(volumeSlider, Volume);
    ShowValue(volumeText, Volume);
    Sens = Settings::kSens.absent;
    SetSlider(senSlider, Sens);
    ShowValue(sensText, Sens);
    // Without a brightness slider the brightness is left alone, both the working value and the
    // stored one.
    if (brightnessSlider) {
        Brightness = Settings::kBrightness.absent;
        SetSlider(brightnessSlider, Brightness);
        ShowValue(brightnessText, Brightness);
        BrightnessApply();
    }
    VolumeApply();
    SensApply();
}

// ---- Navigation -------------------------------------------------------------------------------

bool MenuController::StartNewGame(const std::string& sceneName) {
    if (sceneName.empty() || !SceneManager::HasSource(sceneName)) {
        Log::Error("new game: there is no scene \"" + sceneName +
                   "\" to load (set _newGameButtonLevel to the loading scene)");
        return false;
    }
    SceneManager::LoadScene(sceneName);
    return true;
}

MenuController::Continue MenuController::ContinueGame(const std::string& sceneName) {
    // The save is tested before the scene, so with both missing the answer is NoSave and nothing
    // is logged.
    if (!SaveFile::Exists()) return Continue::NoSave;
    if (sceneName.empty() || !SceneManager::HasSource(sceneName)) {
        Log::Error("continue: there is no scene \"" + sceneName +
                   "\" to load (set _newGameButtonLevel to the loading scene)");
        return Continue::NoScene;
    }
    // Set only once both tests have passed, so a refused attempt leaves the flag as it was.
    StaticVariables::loadGame = true;
    SceneManager::LoadScene(sceneName);
    return Continue::Loading;
}

void MenuController::MouseClick(const std::string& button) {
    // A name that matches none of the branches does nothing and logs nothing.
    if (button == "Exit") {
        Application::Quit();
    } else if (button == "Options") {
        Show(menuDefaultCanvas, false, "menuDefaultCanvas");
        Show(soundMenu, true, "soundMenu");
    } else if (button == "LoadGame") {
        Show(menuDefaultCanvas, false, "menuDefaultCanvas");
        Show(loadGameDialog, true, "loadGameDialog");
    } else if (button == "NewGame") {
        Show(menuDefaultCanvas, false, "menuDefaultCanvas");
        Show(newGameDialog, true, "newGameDialog");
    }
}

void MenuController::ClickNewGameDialog(const std::string& answer) {
    if (answer == "Yes") {
        // Tested before a panel is touched. Otherwise a missing scene would leave the player on
        // the loading panel with no load under way.
        if (!SceneManager::HasSource(_newGameButtonLevel)) {
            StartNewGame(_newGameButtonLevel);  // logs why; the menu stays as it is
            return;
        }
        Show(menuDefaultCanvas, false, "menuDefaultCanvas");
        Show(newGameDialog, false, "newGameDialog");
        Show(loadGameDialog, false, "loadGameDialog");
        Show(noSaveDialog, false, "noSaveDialog");
        Show(soundMenu, false, "soundMenu");
        Show(loading, true, "loading");
        StartNewGame(_newGameButtonLevel);
    } else if (answer == "No") {
        GoBackToMainMenu();
    }
}

void MenuController::ClickLoadGameDialog(const std::string& answer) {
    if (answer == "Yes") {
        // Only NoSave changes the panels. With NoScene the dialog stays up and the reason is in
        // the log; with Loading the scene is about to be replaced.
        if (ContinueGame(_newGameButtonLevel) == Continue::NoSave) {
            Show(menuDefaultCanvas, false, "menuDefaultCanvas");
            Show(loadGameDialog, false, "loadGameDialog");
            Show(noSaveDialog, true, "noSaveDialog");
        }
    } else if (answer == "No") {
        GoBackToMainMenu();
    }
}

void MenuController::ClickNoSaveDialog() {
    GoBackToMainMenu();
}

void MenuController::GoBackToMainMenu() {
    // Every way back comes through here, including "No" in a dialog, so slider changes that were
    // never applied by their own control are stored as well.
    VolumeApply();
    SensApply();
    BrightnessApply();
    Show(menuDefaultCanvas, true, "menuDefaultCanvas");
    Show(newGameDialog, false, "newGameDialog");
    Show(loadGameDialog, false, "loadGameDialog");
    Show(noSaveDialog, false, "noSaveDialog");
    Show(soundMenu, false, "soundMenu");
}

void MenuController::ClickSound() {
    // The sound comes from an AudioSource on the menu's own object; without one the click is
    // silent.
    if (auto* source = GetComponent<AudioSource>()) source->Play();
}

Routine MenuController::ConfirmationBox() {
    Show(confirmationMenu, true, "confirmationMenu");
    co_await Wait(kConfirmationSeconds);
    Show(confirmationMenu, false, "confirmationMenu");
}

// ---- Calls by name ----------------------------------------------------------------------------

bool MenuController::CallMethod(std::string_view call) {
    const MenuCall c = MenuCall::Parse(call);
    const std::string_view name = c.name;
    const std::string& a = c.arg;
    // A slider operation takes a number argument when one is given.
    auto number = [&](const Ref<Slider>& own, float current) {
        // The value is sought in order: a number in the brackets, the slider raising the call, the
        // menu's own slider, then the current value. "VolumeSlider(0.4)" gives 0.4 wherever the
        // slider stands.
        if (std::optional<float> v = c.number()) return *v;
        // Empty brackets count as an argument, so "VolumeSlider()" warns while plain
        // "VolumeSlider" does not.
        if (c.hasArg)
            Log::Warning("MenuController: \"" + std::string(call) +
                         "\" needs a number; the slider's value is used");
        return SliderValue(own, current);
    };
    if (name == "MouseClick") {
        MouseClick(a);
    } else if (name == "ClickNewGameDialog") {
        ClickNewGameDialog(a);
    } else if (name == "ClickLoadGameDialog") {
        ClickLoadGameDialog(a);
    } else if (name == "ResetButton") {
        ResetButton(a);
    } else if (name == "VolumeSlider") {
        VolumeSlider(number(volumeSlider, Volume));
    } else if (name == "SensSlider") {
        SensSlider(number(senSlider, Sens));
    } else if (name == "BrightnessSlider") {
        BrightnessSlider(number(brightnessSlider, Brightness));
    } else if (c.hasArg) {
        // This branch works by its place in the chain: an operation that accepts an argument must
        // be tested above it. Even empty brackets are refused here, so "ClickSound()" fails where
        // "ClickSound" runs.
        return false;  // the operations below take no argument
    } else if (name == "ClickNoSaveDialog") {
        ClickNoSaveDialog();
    } else if (name == "GoBackToMainMenu") {
        GoBackToMainMenu();
    } else if (name == "ClickSound") {
        ClickSound();
    } else if (name == "ConfirmationBox") {
        // The box has to be started as a routine because it waits between showing and hiding the
        // panel; the call itself returns without waiting for that.
        StartRoutine(ConfirmationBox());
    } else if (name == "VolumeApply") {
        VolumeApply();
    } else if (name == "SensApply") {
        SensApply();
    } else if (name == "BrightnessApply") {
        BrightnessApply();
    } else {
        return false;
    }
    // True means the operation was found, not that it had an effect: "MouseClick(Nothing)" also
    // ends here.
    return true;
}

}  // namespace nyx
