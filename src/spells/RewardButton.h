#pragma once
// The Summon button: at full alpha while a rewarded advertisement can be shown, dimmed otherwise;
// a press shows the advertisement, or says on the hint line that summoning has to wait.
#include "platform/core/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerHandler.h"
#include "spells/SkillButton.h"

namespace nyx {

class AdManager;
class GameMaster;

class RewardButton : public Component, public PointerHandler {
    NYX_COMPONENT(RewardButton)
public:
    Ref<AdManager> adManager;
    Ref<GameMaster> gm;

    template <class V>
    void fields(V& v) {
        v("adManager", adManager);
        v("gm", gm);
    }

    /// Dimmed as far as a spell button the dolls do not pay for.
    static constexpr float kDimmedAlpha = SkillButton::kDimmedAlpha;

    void Awake() override;
    void Update() override;
    void OnPointerDown(const PointerEvent&) override;
    void SkillEnable();
    void SkillDisabled();

private:
    Ref<CanvasGroup> canvasGroup;  // on the button's own object
};

}  // namespace nyx

// AdManager and GameMaster, complete for the handles above by the end of every source file that
// includes this one.
#include "frontend/AdManager.h"
