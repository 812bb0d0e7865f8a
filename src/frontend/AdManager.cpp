/*
 * Requests a rewarded ad ahead of time and shows it when asked. Awake initialises the ad service,
 * whose callback creates the first ad; closing an ad requests the next, and an earned reward goes
 * to gm. Showing an ad starts a cooldown kept in StaticVariables, which Update runs down and
 * CanShowRewaredAd checks.
 */
#include "frontend/AdManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "session/GameMaster.h"
#include "session/StaticVariables.h"

namespace nyx {

NYX_REGISTER_COMPONENT(AdManager);

namespace {
constexpr int kAdSortOrder = 1000;

/// Calls `fn` on the manager only while it still exists: service callbacks may come after a
/// scene load has removed it.
template <class Fn>
auto WhileAlive(AdManager* self, Fn fn) {
    // The weak reference does not keep the flag alive, and self is used only after the flag is
    // found and true.
    return [alive = std::weak_ptr<bool>(self->aliveFlag()), self, fn](auto&&... args) {
        if (auto a = alive.lock(); a && *a) (self->*fn)(args...);
    };
}
}  // namespace

void AdManager::Awake() {
    // The guard is written out here because WhileAlive forwards the callback's arguments and
    // CreateAndLoadRewardedAd takes none.
    std::weak_ptr<bool> alive = aliveFlag();
    RewardedAds::Get().Initialize([alive, this](AdInitStatus) {
        if (auto a = alive.lock(); a && *a) CreateAndLoadRewardedAd();
    });
}

void AdManager::CreateAndLoadRewardedAd() {
    rewardedAd = RewardedAds::Get().CreateRewardedAd(rewardedAdUnitId);
    if (!rewardedAd) return;
    // The handlers are attached before LoadAd, so even a load that finishes at once reaches them.
    rewardedAd->OnAdLoaded += WhileAlive(this, &AdManager::HandleRewardedAdLoaded);
    rewardedAd->OnUserEarnedReward += WhileAlive(this, &AdManager::HandleUserEarnedReward);
    rewardedAd->OnAdClosed += WhileAlive(this, &AdManager::HandleRewardedAdClosed);
    rewardedAd->LoadAd(AdRequest{});
}

void AdManager::HandleRewardedAdLoaded(RewardedAd&) {}

void AdManager::HandleUserEarnedReward(RewardedAd&, const AdReward&) {
    if (gm) gm->AddReward();
}

void AdManager::HandleRewardedAdClosed(RewardedAd&) {
    showing_ = false;
    CreateAndLoadRewardedAd();
}

bool AdManager::CanShowRewaredAd() const {
    if (StaticVariables::rewaredTimeElapsed > 0) return false;
    return rewardedAd && rewardedAd->IsLoaded();
}

void AdManager::ShowRewardedVideo() {
    if (!rewardedAd || !rewardedAd->IsLoaded()) return;
    // The cooldown starts with the showing, not the reward, so an ad closed early still costs the
    // wait.
    StaticVariables::rewaredTimeElapsed = kCooldownSeconds;
    showing_ = true;
    rewardedAd->Show();
}

void AdManager::Update() {
    // A step may end below zero, as 0.01 less 0.016 gives -0.006; the next frame sets it to 0.
    if (StaticVariables::rewaredTimeElapsed > 0)
        StaticVariables::rewaredTimeElapsed -= Time::deltaTime();
    else
        StaticVariables::rewaredTimeElapsed = 0;
}

void AdManager::HandleOnAdOpened() {
    GameObject* ad = Find("Ad");
    if (!ad) return;
    Transform* parent = ad->transform()->parent();
    if (!parent) return;
    // Only the direct parent of "Ad" is asked for a canvas.
    if (auto* c = parent->gameObject()->GetComponent<Canvas>()) c->sortingOrder = kAdSortOrder;
}

}  // namespace nyx
