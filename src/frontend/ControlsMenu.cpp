/*
 * Keeps the controls panel in step with the stored bindings and settings. Calls from buttons and
 * sliders arrive as text in CallMethod, which parses them and runs the matching operation; the
 * operation stores the change, and Refresh reads the values back into the labels and sliders.
 * Rebinding spans frames: Rebind only records the action in `waiting_`, and Update ends the wait
 * at the next key. Open, Close and ResetToDefaults abandon a wait.
 */
#include "frontend/ControlsMenu.h"

#include "frontend/ComfortSettings.h"
#include "frontend/MenuCall.h"
#include "frontend/Settings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace nyx {

NYX_REGISTER_COMPONENT(ControlsMenu);

namespace {
const char* OnOff(bool on) {
    return on ? "On" : "Off";
}

void SetText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// Sets the slider silently: a notification could come back as MouseSpeed, and merely refreshing
// the panel would then store a separate mouse speed.
void SetSlider(const Ref<Slider>& s, float v) {
    if (s) s->SetValueWithoutNotify(v);
}
}  // namespace

void ControlsMenu::Start() {
    Refresh();
}

void ControlsMenu::Refresh() {
    const auto& actions = KeyBindings::All();
    // Labels and actions are paired by index, so the scene's label order must follow
    // KeyBindings::All(); the shorter list ends the loop.
    for (size_t i = 0; i < actions.size() && i < keyLabels.size(); ++i)
        SetText(keyLabels[i], waiting_ && *waiting_ == actions[i].action
                                  ? "Press a key"
                                  : KeyBindings::Display(KeyBindings::Key(actions[i].action)));
    SetText(invertLookLabel, OnOff(ComfortSettings::invertLook()));
    SetText(hideTouchControlsLabel, OnOff(ComfortSettings::hideTouchControls()));
    SetText(vibrationLabel, OnOff(ComfortSettings::vibration()));
    SetText(captionsLabel, OnOff(ComfortSettings::captions()));
    SetSlider(mouseSpeedSlider, ComfortSettings::mouseSens());
    SetText(mouseSpeedText, Settings::Format(ComfortSettings::mouseSens()));
    SetSlider(sizeSlider, ComfortSettings::controlsSize());
    SetText(sizeText, Settings::Format(ComfortSettings::controlsSize()));
    SetSlider(opacitySlider, ComfortSettings::controlsOpacity());
    SetText(opacityText, Settings::Format(ComfortSettings::controlsOpacity()));
}

void ControlsMenu::Open() {
    if (optionsPanel) optionsPanel->SetActive(false);
    if (panel) panel->SetActive(true);
    // Cleared before Refresh, so that no label still says "Press a key" from an earlier visit.
    waiting_.reset();
    SetText(messageText, "");
    Refresh();
}

void ControlsMenu::Close() {
    waiting_.reset();
    if (panel) panel->SetActive(false);
    if (optionsPanel) optionsPanel->SetActive(true);
}

void ControlsMenu::Rebind(KeyAction a) {
    waiting_ = a;
    SetText(messageText, "");
    Refresh();
}

void ControlsMenu::Update() {
    if (!waiting_) return;
    for (const std::string& key : Input::keysDown()) {
        KeyAction a = *waiting_;
        // The wait ends with the first key, even a refused one: the message then says why, and the
        // player has to start the rebinding again. Clearing it before Refresh lets the label show
        // the bound key.
        waiting_.reset();
        if (key != "escape") {
            std::string error;
            if (KeyBindings::Bind(a, key, error))
                SetText(messageText, "");
            else
                SetText(messageText, error);
        }
        Refresh();
        // Other keys that went down in the same frame are ignored, since `waiting_` is now empty.
        return;
    }
}

void ControlsMenu::Toggle(const std::string& setting) {
    if (setting == "invertLook") {
        ComfortSettings::SetInvertLook(!ComfortSettings::invertLook());
    } else if (setting == "hideTouchControls") {
        ComfortSettings::SetHideTouchControls(!ComfortSettings::hideTouchControls());
    } else if (setting == "vibration") {
        ComfortSettings::SetVibration(!ComfortSettings::vibration());
    } else if (setting == "captions") {
        ComfortSettings::SetCaptions(!ComfortSettings::captions());
    } else {
        // An unknown name changes nothing, so there is nothing to refresh.
        Log::Warning("ControlsMenu: there is no setting \"" + setting + "\" to switch");
        return;
    }
    Refresh();
}

void ControlsMenu::MouseSpeed(float v) {
    ComfortSettings::SetMouseSens(v);
    Refresh();
}
void ControlsMenu::ControlsSize(float v) {
    ComfortSettings::SetControlsSize(v);
    Refresh();
}
void ControlsMenu::ControlsOpacity(float v) {
    ComfortSettings::SetControlsOpacity(v);
    Refresh();
}

// Both stores are reset before the single Refresh, which then shows the default keys and settings
// together.
void ControlsMenu::ResetToDefaults() {
    waiting_.reset();
    KeyBindings::ResetToDefaults();
    ComfortSettings::ResetToDefaults();
    SetText(messageText, "");
    Refresh();
}

bool ControlsMenu::CallMethod(std::string_view call) {
    const MenuCall c = MenuCall::Parse(call);
    const std::string_view name = c.name;
    const std::string& a = c.arg;
    // A number written in the call wins; without one, SliderValue gets the control's own slider
    // and the stored value.
    auto number = [&](const Ref<Slider>& own, float current) {
        return c.number().value_or(SliderValue(own, current));
    };
    if (name == "Rebind") {
        KeyAction act;
        if (!KeyBindings::Find(a, act)) {
            Log::Warning("ControlsMenu: there is no action \"" + a + "\" to bind");
            // True although nothing was bound: the method name was recognised, only its argument
            // was not.
            return true;
        }
        Rebind(act);
    } else if (name == "Toggle") {
        Toggle(a);
    } else if (name == "MouseSpeed") {
        MouseSpeed(number(mouseSpeedSlider, ComfortSettings::mouseSens()));
    } else if (name == "ControlsSize") {
        ControlsSize(number(sizeSlider, ComfortSettings::controlsSize()));
    } else if (name == "ControlsOpacity") {
        // The operations that take an argument must be tested above the `hasArg` check. Those
        // below take none, so "Open(x)" is answered with false instead of opening the panel.
        ControlsOpacity(number(opacitySlider, ComfortSettings::controlsOpacity()));
    } else if (c.hasArg) {
        return false;
    } else if (name == "Open") {
        Open();
    } else if (name == "Close") {
        Close();
    } else if (name == "ResetToDefaults") {
        ResetToDefaults();
    } else {
        return false;
    }
    return true;
}

}  // namespace nyx
