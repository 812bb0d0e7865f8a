// The summoned reward and the settings.
#include "frontend/Settings.h"
#include "items/Item.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Slider.h"
#include "player/TouchMovement.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {
constexpr int kLockpickBelow = 30;  // of a draw 0..99: a lockpick, otherwise a doll
}  // namespace

void GameMaster::AddReward() {
    int r = SeededRandom::FromClock().Next(0, 100);
    ItemType type = r < kLockpickBelow ? ItemType::Lockpick : ItemType::Doll;
    if (!SummonItem(*this, type))
        Log::Warning(std::string("AddReward: no ") + (type == ItemType::Lockpick ? "lockpick" : "doll") +
                     " template to summon from");
}

void GameMaster::UpdateLight(Slider* slider) {
    if (!slider) {
        Log::Warning(
            "GameMaster.UpdateLight: no slider raised the call; bind it to the light slider's value change");
        return;
    }
    float x = static_cast<float>(Settings::AmbientLevel(slider->value)) / 255.0f;
    color3 = Color{x, x, x, 1};
    RenderSettings::ambientLight = color3;
}

void GameMaster::UpdateSens() {
    if (Settings::Has(Settings::kSens)) sens = Settings::Read(Settings::kSens, sens);
    if (rotationController) rotationController->SetSensitivity(sens);
}

void GameMaster::changeQuality() {
    // Deliberately empty: the quality choice is stored and shown, and changes no rendering setting.
}

}  // namespace nyx
