#pragma once
// Controls the player can operate: buttons and sliders. A control is interactable when its own
// flag and every canvas group above it allow it; it tints its object's graphic while pressed or
// switched off.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace nyx {

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted by state; the object's own graphic when unset
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Color focusedColor{1.0f, 0.8f, 0.55f, 1};  // while keys move the focus onto it
    /// Set by keyboard navigation: Enter presses this control.
    bool focused = false;
    template <class V>
    void fields(V& v) {
        v("interactable", interactable);
        v("targetGraphic", targetGraphic);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("focusedColor", focusedColor);
    }
    /// Own flag, enabled, and every canvas group above allows interaction.
    bool IsInteractable() const;
    bool pressed() const { return pressCount_ > 0; }
    /// The tint for the current state.
    Color tint() const;
    Graphic* graphic() const;

    void OnPointerDown(const PointerEvent&) override { ++pressCount_; }
    void OnPointerUp(const PointerEvent&) override {
        if (pressCount_ > 0) --pressCount_;
    }
    void OnDisable() override { pressCount_ = 0; }

private:
    int pressCount_ = 0;
};

/// True when no canvas group from `go` up to its canvas (or a group ignoring its parents) forbids
/// interaction.
bool GroupsAllowInteraction(const GameObject* go);

}  // namespace nyx
