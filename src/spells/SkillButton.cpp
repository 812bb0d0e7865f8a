/*
 * Passes a press on to castSkill with the spell's template, cost and name, whatever the current
 * alpha; the alpha is for show only.
 */
#include "spells/SkillButton.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "session/GameMaster.h"

namespace nyx {

NYX_REGISTER_COMPONENT(SkillButton);

void SkillButton::Awake() {
    canvasGroup = GetComponent<CanvasGroup>();
}

void SkillButton::SetAlpha(float a) {
    // The button can be lit or dimmed before Awake has filled the handle, so it is fetched on
    // demand.
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (canvasGroup) canvasGroup->alpha = a;
}

void SkillButton::SkillEnable() {
    SetAlpha(1);
}

void SkillButton::SkillDisabled() {
    SetAlpha(kDimmedAlpha);
}

void SkillButton::OnPointerDown(const PointerEvent&) {
    if (gm) gm->castSkill(prefab.get(), requiredDoll, name);
}

}  // namespace nyx
