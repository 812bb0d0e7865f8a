// The `state` parts of the spells and the rewarded summons, the player's visibility to the
// monster, and the console command that makes the next advertisement load fail.
#include <algorithm>

#include "frontend/AdManager.h"
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/RewardedAds.h"
#include "session/GameMaster.h"
#include "session/StaticVariables.h"
#include "spells/SkillButton.h"
#include "spells/SkillPlayer.h"

namespace nyx {

// Reports the spell from the controller's record and the effect from its own component, because
// the two clocks can end at different moments. Without a controller the whole part is left out.
NYX_STATE_PROVIDER(36, "spells", [](Json& root) {
    GameMaster* gm = GameMaster::Find();
    if (!gm) return;
    Json s = Json::object();
    // Empty handles are skipped and the last one that is set wins, so with several effects only
    // the latest in the list is reported.
    const SkillPlayer* effect = nullptr;
    for (const Ref<SkillPlayer>& p : gm->activeSkills)
        if (p) effect = p.get();
    bool active = !gm->activeSpell().empty();
    s["active"] = active ? Json(gm->activeSpell()) : Json(nullptr);
    // Seconds until the spell ends on the game clock, held at 0 or above: an end at 42 gives 2
    // when read at 40, and 0 when read at 43.
    s["timeLeft"] = active ? std::max(0.0f, gm->activeSpellEnds() - Time::time()) : 0.0f;
    s["time"] = effect ? Json(effect->time) : Json(nullptr);
    s["effectExists"] = effect != nullptr;
    Json buttons = Json::array();
    for (const Ref<SkillButton>& b : gm->skills)
        if (b) buttons.push_back({{"name", b->name}, {"requiredDoll", b->requiredDoll}});
    s["buttons"] = buttons;
    root["spells"] = s;

    // Starts from whatever player part is already there, so adding this key does not drop the
    // others.
    Json p = root.contains("player") ? root["player"] : Json::object();
    // With no vision target the player counts as visible.
    p["visible"] = gm->playerVisionTarget ? gm->playerVisionTarget->visible : true;
    root["player"] = p;
});

NYX_STATE_PROVIDER(37, "rewards", [](Json& root) {
    GameMaster* gm = GameMaster::Find();
    if (!gm) return;
    // Falls back to a search when the controller holds no ad manager; if that finds none either,
    // the three flags below are false.
    const AdManager* ads = gm->adManager ? gm->adManager.get() : FindObjectOfType<AdManager>();
    Json r = Json::object();
    r["cooldown"] = StaticVariables::rewaredTimeElapsed;
    r["loaded"] = ads && ads->rewardedAd && ads->rewardedAd->IsLoaded();
    r["showing"] = ads && ads->showing();
    r["canShow"] = ads && ads->CanShowRewaredAd();
    r["lastItemId"] = gm->lastItemId;
    root["rewards"] = r;
});

NYX_CONSOLE_COMMAND("ads", "ads fail", [](const CommandArgs& a) {
    if (a.size() != 1 || a[0] != "fail")
        throw CommandError("expected \"fail\" (the next advertisement load fails)");
    // Only the desktop service has the failure switch. With another service the cast gives null,
    // and the command answers with a message instead of an error.
    auto* desktop = dynamic_cast<DesktopRewardedAds*>(&RewardedAds::Get());
    if (!desktop) return CommandResult::Ok("ads: the advertisement service here takes no orders");
    desktop->timing().failNextLoad = true;
    return CommandResult::Ok();
});

}  // namespace nyx
