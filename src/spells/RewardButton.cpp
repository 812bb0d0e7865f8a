/*
 * Update asks the ad manager each frame and sets the alpha to match. A press asks again by itself,
 * so its result does not depend on how the button looked.
 */
#include "spells/RewardButton.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "session/GameMaster.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RewardButton);

void RewardButton::Awake() {
    canvasGroup = GetComponent<CanvasGroup>();
}

void RewardButton::SkillEnable() {
    if (canvasGroup) canvasGroup->alpha = 1;
}

void RewardButton::SkillDisabled() {
    if (canvasGroup) canvasGroup->alpha = kDimmedAlpha;
}

void RewardButton::Update() {
    if (adManager && adManager->CanShowRewaredAd())
        SkillEnable();
    else
        SkillDisabled();
}

void RewardButton::OnPointerDown(const PointerEvent&) {
    // Without an ad manager the press falls through to the hint, just as it does during the wait.
    if (adManager && adManager->CanShowRewaredAd())
        adManager->ShowRewardedVideo();
    else if (gm)
        gm->setItemHint("You can summon item every 2 minutes.");
}

}  // namespace nyx
