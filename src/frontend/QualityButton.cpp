/*
 * Keeps three things in step: the stored setting, the static flag that the label is drawn from,
 * and the game master. Awake loads the choice into the flag; a press flips it, stores it and then
 * notifies.
 */
#include "frontend/QualityButton.h"

#include "frontend/Settings.h"
#include "session/GameMaster.h"
#include "session/StaticVariables.h"

namespace nyx {

NYX_REGISTER_COMPONENT(QualityButton);

void QualityButton::Awake() {
    savedQuality = Settings::Read(Settings::kQuality, savedQuality);
    StaticVariables::highQuality = savedQuality == 1;
    UpdateLabel();
}

void QualityButton::OnPointerDown(const PointerEvent&) {
    // A stored value other than 1 counts as low, so the next press turns it into 1.
    if (savedQuality == 1) {
        savedQuality = 0;
        StaticVariables::highQuality = false;
    } else {
        savedQuality = 1;
        StaticVariables::highQuality = true;
    }
    Settings::Write(Settings::kQuality, savedQuality);
    UpdateLabel();
    if (gm) gm->changeQuality();
}

void QualityButton::UpdateLabel() {
    if (text) text->text = StaticVariables::highQuality ? "High" : "Low";
}

}  // namespace nyx
