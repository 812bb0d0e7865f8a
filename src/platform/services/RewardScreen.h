#pragma once
// The desktop advertisement service's reward screen: a full-window panel over everything, a
// countdown of the showing's seconds and a Close control ("AdCloseButton"). The objects live in
// the active scene (a canvas "RewardScreenCanvas" holding the panel "RewardScreen"), so a scene
// load removes them;
// the service then counts the showing as dismissed.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Text.h"

namespace nyx {

class Scene;

/// The Close control: a press dismisses the screen.
class RewardScreenClose : public Component, public PointerHandler {
    NYX_COMPONENT(RewardScreenClose)
public:
    std::function<void()> onPress;
    void OnPointerDown(const PointerEvent&) override {
        if (onPress) onPress();
    }
};

class RewardScreen {
public:
    static constexpr int kSortingOrder = 1000;
    static constexpr const char* kCanvasName = "RewardScreenCanvas";
    static constexpr const char* kPanelName = "RewardScreen";
    static constexpr const char* kCountdownName = "RewardCountdown";
    static constexpr const char* kCloseName = "AdCloseButton";

    /// Builds the screen in `scene`; `onClose` runs when Close is pressed.
    void Open(Scene& scene, const std::string& title, std::function<void()> onClose);
    /// Shows the whole seconds left of the countdown (rounded up).
    void ShowCountdown(float secondsLeft);
    /// The countdown has run out: the reward is earned.
    void ShowEarned();
    /// Removes the screen (nothing when it is gone already).
    void Close();
    /// The screen's objects exist (a scene load removes them).
    bool open() const { return static_cast<bool>(canvas_); }

private:
    Ref<GameObject> canvas_;
    Ref<Text> countdown_;
};

}  // namespace nyx
