#pragma once
// A spell's on-screen button: pressing it casts the spell (the session controller pays the dolls
// or says why not); the inventory lights it when the carried dolls pay for it and dims it
// otherwise. A dimmed button still answers a press, so the player learns what is missing.
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerHandler.h"

namespace nyx {

class GameMaster;

class SkillButton : public Component, public PointerHandler {
    NYX_COMPONENT(SkillButton)
public:
    Ref<GameMaster> gm;
    Ref<GameObject> prefab;  // the spell's effect template; its copy carries a SkillPlayer
    int requiredDoll = 1;    // dolls the spell costs: 1 or 2
    std::string name;        // "Freeze", "Invisible" or "Silence"

    template <class V>
    void fields(V& v) {
        v("gm", gm);
        v("prefab", prefab);
        v("requiredDoll", requiredDoll);
        v("name", name);
    }

    static constexpr float kDimmedAlpha = 0.3f;

    void Awake() override;
    /// Affordable: the button at full alpha.
    void SkillEnable();
    /// Not affordable: the button dimmed.
    void SkillDisabled();
    void OnPointerDown(const PointerEvent&) override;

private:
    void SetAlpha(float a);
    Ref<CanvasGroup> canvasGroup;  // on the button's own object
};

}  // namespace nyx
