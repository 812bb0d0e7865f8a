/*
 * Passes bound keys and Escape to the level's on-screen interface and keeps the look of the touch
 * controls current. Start puts a canvas group on each control root and scales the children once;
 * ApplyLook then sets visibility and input on those groups every frame. Update turns keys into
 * presses through the event system, with `pressing_` remembering which presses still need their
 * release.
 */
#include "frontend/DesktopControls.h"

#include "frontend/ComfortSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "session/GameMaster.h"

namespace nyx {

NYX_REGISTER_COMPONENT(DesktopControls);

namespace {
constexpr int kKeyFinger = 70;  // key presses use fingers 70 and up, clear of real ones and the console's
}

// The row number also picks the finger and the `pressing_` slot: Freeze is row 1 and uses finger
// 71.
const std::array<DesktopControls::Bound, 5> DesktopControls::kBound{{
    {KeyAction::Search, &DesktopControls::searchButton},
    {KeyAction::Freeze, &DesktopControls::freezeButton},
    {KeyAction::Invisible, &DesktopControls::invisibleButton},
    {KeyAction::Silence, &DesktopControls::silenceButton},
    {KeyAction::Summon, &DesktopControls::summonButton},
}};

void DesktopControls::Start() {
    // Read only here, so a new size shows when the component next starts, while opacity is read
    // each frame.
    const float size = ComfortSettings::controlsSize();
    for (auto& root : touchControls) {
        if (!root) continue;
        auto* g = root->AddComponent<CanvasGroup>();
        g->interactable = true;
        g->blocksRaycasts = true;
        groups_.push_back(g);
        // The group is already recorded, so opacity and hiding work at the normal size too.
        if (size == 1.0f) continue;
        // Each control grows about its own pivot and keeps its place relative to its corner.
        for (Transform* child : root->transform()->children()) {
            // At size 1.5 a child anchored at (-100, 80) moves to (-150, 120).
            if (auto* rt = child->gameObject()->GetComponent<RectTransform>())
                rt->anchoredPosition = rt->anchoredPosition * size;
            Vector3 s = child->localScale();
            child->SetLocalScale({s.x * size, s.y * size, s.z});
        }
    }
    ApplyLook();
}

void DesktopControls::ApplyLook() {
    const InputDevice d = Input::lastDevice();
    hidden_ = ComfortSettings::hideTouchControls() &&
              (d == InputDevice::MouseKeyboard || d == InputDevice::Controller);
    const float opacity = ComfortSettings::controlsOpacity();
    for (auto& g : groups_) {
        if (!g) continue;
        g->alpha = hidden_ ? 0.0f : opacity;
        g->interactable = !hidden_;
        // Alpha 0 alone would leave invisible controls that still catch the pointer.
        g->blocksRaycasts = !hidden_;
    }
}

void DesktopControls::TogglePause() {
    GameMaster* gm = GameMaster::Find();
    if (!gm || gm->gameOverVar || gm->GameCompletedVar) return;
    auto* group = menu ? menu->GetComponent<CanvasGroup>() : nullptr;
    // The group's `interactable` flag tells whether the menu is open. Without a menu or group,
    // Escape shows the menu each time.
    if (group && group->interactable)
        gm->ResumeGame();
    else
        gm->ShowMenu();
}

void DesktopControls::Update() {
    ApplyLook();
    if (Input::GetKeyDown("escape")) TogglePause();
    EventSystem* es = EventSystem::current();
    // Presses still open stay marked in `pressing_` and are released once an event system is there
    // again.
    if (!es) return;
    for (size_t i = 0; i < kBound.size(); ++i) {
        GameObject* control = (this->*kBound[i].control).get();
        const int finger = kKeyFinger + static_cast<int>(i);
        if (KeyBindings::Pressed(kBound[i].action) && control && !pressing_[i]) {
            // A key press leaves the selection as it was: it is not a pointer on the screen.
            GameObject* selected = es->currentSelected();
            // Marked only if the press was taken, so a refused one gets no release.
            pressing_[i] = es->PressObject(control, finger);
            es->SetSelected(selected);
        }
        // The Held test also ends a press whose release event was missed, for instance during
        // frames without an event system. A key pressed and released within one frame goes through
        // both blocks in the same pass.
        if (pressing_[i] &&
            (KeyBindings::Released(kBound[i].action) || !KeyBindings::Held(kBound[i].action))) {
            pressing_[i] = false;
            GameObject* selected = es->currentSelected();
            // If the control is gone the slot is still freed, so the key can press again later.
            if (control) es->ReleaseObject(control, finger, true);
            es->SetSelected(selected);
        }
    }
}

}  // namespace nyx
