#pragma once
// The main menu's controls panel, opened from the options panel: the key of each action (press its
// button, then the new key; Escape keeps the old one), the comfort settings (inverted look, the
// mouse's look speed, size and opacity of the on-screen controls, hiding them while a mouse,
// keyboard or controller is in use, vibration, captions) and "Reset to defaults".
//
// Buttons and sliders call its operations by name: "Open", "Close", "Rebind(forward)",
// "Toggle(invertLook)" (and hideTouchControls, vibration, captions), "MouseSpeed",
// "ControlsSize", "ControlsOpacity" (with the raising slider's value), "ResetToDefaults".
// Every change is stored at once, and only while it differs from the default.
#include <optional>
#include <string>
#include <vector>

#include "frontend/KeyBindings.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace nyx {

class ControlsMenu : public Component {
    NYX_COMPONENT(ControlsMenu)
public:
    Ref<GameObject> panel;             // this panel
    Ref<GameObject> optionsPanel;      // the options panel it is opened from and returns to
    std::vector<Ref<Text>> keyLabels;  // one per action, in the order of KeyBindings::All()
    Ref<Text> invertLookLabel;
    Ref<Text> hideTouchControlsLabel;
    Ref<Text> vibrationLabel;
    Ref<Text> captionsLabel;
    Ref<Slider> mouseSpeedSlider;
    Ref<Text> mouseSpeedText;
    Ref<Slider> sizeSlider;
    Ref<Text> sizeText;
    Ref<Slider> opacitySlider;
    Ref<Text> opacityText;
    Ref<Text> messageText;  // why a key was refused
    template <class V>
    void fields(V& v) {
        v("panel", panel);
        v("optionsPanel", optionsPanel);
        v("keyLabels", keyLabels);
        v("invertLookLabel", invertLookLabel);
        v("hideTouchControlsLabel", hideTouchControlsLabel);
        v("vibrationLabel", vibrationLabel);
        v("captionsLabel", captionsLabel);
        v("mouseSpeedSlider", mouseSpeedSlider);
        v("mouseSpeedText", mouseSpeedText);
        v("sizeSlider", sizeSlider);
        v("sizeText", sizeText);
        v("opacitySlider", opacitySlider);
        v("opacityText", opacityText);
        v("messageText", messageText);
    }

    void Start() override;
    void Update() override;
    bool CallMethod(std::string_view call) override;

    void Open();
    void Close();
    /// Waits for the next key and binds it to the action.
    void Rebind(KeyAction a);
    void Toggle(const std::string& setting);
    void MouseSpeed(float v);
    void ControlsSize(float v);
    void ControlsOpacity(float v);
    void ResetToDefaults();

    /// The action waiting for its new key, if any.
    std::optional<KeyAction> waiting() const { return waiting_; }
    /// Shows every value as stored.
    void Refresh();

private:
    std::optional<KeyAction> waiting_;
};

}  // namespace nyx
