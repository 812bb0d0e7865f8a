/*
 * Registers the spell button and effect components, and sets a button's alpha through a
 * CanvasGroup looked up on each call; a button without one stays as it is.
 */
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "spells/SkillButton.h"

namespace nyx {
NYX_REGISTER_COMPONENT(SkillButton);
NYX_REGISTER_COMPONENT(SkillPlayer);

namespace {
constexpr float kDimmedAlpha = 0.3f;
}

void SkillButton::SkillEnable() {
    if (auto* g = GetComponent<CanvasGroup>()) g->alpha = 1;
}
void SkillButton::SkillDisabled() {
    if (auto* g = GetComponent<CanvasGroup>()) g->alpha = kDimmedAlpha;
}
}  // namespace nyx
