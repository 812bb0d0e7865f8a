#pragma once
// The level's keyboard and comfort layer for the desktop player:
// - Escape opens the pause menu (what the menu button does) and closes it again (Resume);
// - the bound keys of the search, the three spells and summoning press those on-screen controls
//   as a finger would (down when the key goes down, up and click when it comes up);
// - the on-screen joystick and buttons take the size and opacity set in the options, and, when
//   the player asked for it, hide while a mouse, keyboard or controller is in use until the
//   next touch.
// Moving (Player) and turning the lock (BrasswickLockpickMaster) read their bound keys themselves.
#include <array>
#include <vector>

#include "frontend/KeyBindings.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasGroup.h"

namespace nyx {

class DesktopControls : public Component {
    NYX_COMPONENT(DesktopControls)
public:
    Ref<GameObject> searchButton;
    Ref<GameObject> freezeButton;
    Ref<GameObject> invisibleButton;
    Ref<GameObject> silenceButton;
    Ref<GameObject> summonButton;
    Ref<GameObject> menu;                        // the pause menu ("Menu", with its canvas group)
    std::vector<Ref<GameObject>> touchControls;  // roots of the on-screen controls
    template <class V>
    void fields(V& v) {
        v("searchButton", searchButton);
        v("freezeButton", freezeButton);
        v("invisibleButton", invisibleButton);
        v("silenceButton", silenceButton);
        v("summonButton", summonButton);
        v("menu", menu);
        v("touchControls", touchControls);
    }

    void Start() override;
    void Update() override;

    /// Whether the on-screen controls are hidden now (the hide option and no touch lately).
    bool touchControlsHidden() const { return hidden_; }

private:
    struct Bound {
        KeyAction action;
        Ref<GameObject> DesktopControls::*control;
    };
    static const std::array<Bound, 5> kBound;
    void TogglePause();
    void ApplyLook();
    std::array<bool, 5> pressing_{};
    std::vector<Ref<CanvasGroup>> groups_;  // ours, one on each control root
    bool hidden_ = false;
};

}  // namespace nyx
