#pragma once
// The main menu: its main panel, the new-game, continue and no-save dialogs, the options panel
// with the volume, sensitivity and brightness sliders, and the way into the level through the
// loading scene.
//
// Buttons call its operations by name with a fixed text argument, "MouseClick(Options)"; the
// sliders call "VolumeSlider", "SensSlider" and "BrightnessSlider" and the value is the raising
// slider's.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace nyx {

class MenuController : public Component {
    NYX_COMPONENT(MenuController)
public:
    // ---- Navigation ----------------------------------------------------------------------------
    std::string _newGameButtonLevel;  // the scene loaded for a new and a continued game
    Ref<GameObject> menuDefaultCanvas;
    Ref<GameObject> soundMenu;
    Ref<GameObject> confirmationMenu;
    Ref<GameObject> loading;
    Ref<GameObject> noSaveDialog;
    Ref<GameObject> newGameDialog;
    Ref<GameObject> loadGameDialog;
    // ---- Settings ------------------------------------------------------------------------------
    Ref<Text> sensText;
    Ref<Slider> senSlider;
    Ref<Text> volumeText;
    Ref<Slider> volumeSlider;
    Ref<Text> brightnessText;
    Ref<Slider> brightnessSlider;  // may be absent: the brightness steps are then skipped
    float Volume = 0.5f;
    float Sens = 0.5f;
    float Brightness = 0.5f;

    template <class V>
    void fields(V& v) {
        v("_newGameButtonLevel", _newGameButtonLevel);
        v("menuDefaultCanvas", menuDefaultCanvas);
        v("soundMenu", soundMenu);
        v("confirmationMenu", confirmationMenu);
        v("loading", loading);
        v("noSaveDialog", noSaveDialog);
        v("newGameDialog", newGameDialog);
        v("loadGameDialog", loadGameDialog);
        v("sensText", sensText);
        v("senSlider", senSlider);
        v("volumeText", volumeText);
        v("volumeSlider", volumeSlider);
        v("brightnessText", brightnessText);
        v("brightnessSlider", brightnessSlider);
    }

    void Start() override;
    /// "Name" or "Name(argument)".
    bool CallMethod(std::string_view call) override;

    // ---- Settings ------------------------------------------------------------------------------
    void VolumeSlider(float volume);
    void SensSlider(float sens);
    void BrightnessSlider(float brightness);
    void VolumeApply();
    void SensApply();
    void BrightnessApply();
    /// Back to the defaults; the argument is ignored.
    void ResetButton(const std::string& GraphicsMenu);

    // ---- Navigation ----------------------------------------------------------------------------
    void MouseClick(const std::string& button);
    void ClickNewGameDialog(const std::string& answer);
    void ClickLoadGameDialog(const std::string& answer);
    void ClickNoSaveDialog();
    void GoBackToMainMenu();
    void ClickSound();
    Routine ConfirmationBox();

    /// Requests the scene `sceneName` (the loading scene) for a new game. Returns false, with the
    /// reason logged, when no such scene exists; nothing changes then.
    static bool StartNewGame(const std::string& sceneName);
    enum class Continue { Loading, NoSave, NoScene };
    /// Requests `sceneName` with StaticVariables::loadGame set when the save file exists; when it
    /// does not (or there is no such scene) nothing changes.
    static Continue ContinueGame(const std::string& sceneName);

private:
    static void Show(const Ref<GameObject>& go, bool on, const char* field);
};

}  // namespace nyx
