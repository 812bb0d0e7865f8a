#pragma once
// The rewarded-advertisement controller of the level: starts the advertisement service, keeps
// one rewarded advertisement loading or loaded, shows it when the reward button asks (then a
// 45-second cool-down that outlives scene loads runs), and hands the reward to the session.
// A load that fails is not retried: the offer stays away until the level is loaded again.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/services/RewardedAds.h"

namespace nyx {

class GameMaster;

class AdManager : public Component {
    NYX_COMPONENT(AdManager)
public:
    std::shared_ptr<void> interstitial;      // never created: the game shows no interstitials
    std::shared_ptr<RewardedAd> rewardedAd;  // the advertisement loading, loaded or showing
    std::string rewardedAdUnitId;            // the service's id of the rewarded ad unit (a setting)
    float rewaredTimeElapsed = 0;            // not used: the cool-down lives in StaticVariables
    float interstitialTimeElapsed = 0;       // not used
    bool adsLoaded = false;                  // set and cleared by the interstitial handlers only
    Ref<GameMaster> gm;

    template <class V>
    void fields(V& v) {
        v("rewardedAdUnitId", rewardedAdUnitId);
        v("gm", gm);
    }

    static constexpr float kCooldownSeconds = 45;

    void Awake() override;
    void Update() override;

    void CreateAndLoadRewardedAd();
    void HandleRewardedAdLoaded(RewardedAd& sender);
    void HandleUserEarnedReward(RewardedAd& sender, const AdReward& reward);
    void HandleRewardedAdClosed(RewardedAd& sender);
    /// An advertisement is loaded and the cool-down is over.
    bool CanShowRewaredAd() const;
    /// Shows the loaded advertisement and starts the cool-down; nothing when none is loaded.
    void ShowRewardedVideo();

    // The interstitial side: nothing is ever created or shown, and no event reaches these.
    void CreateAndLoadInterstitial() {}
    void ShowInterstitial() {}
    void HandleInterstitialAdLoaded() { adsLoaded = true; }
    void HandleInterstitialAdClosed() { adsLoaded = false; }
    void HandleOnAdFailedToLoad() {}
    /// Puts the canvas above the object named "Ad" on top of everything.
    void HandleOnAdOpened();

    /// An advertisement shown by this controller has not been dismissed yet.
    bool showing() const { return showing_; }

private:
    bool showing_ = false;
};

}  // namespace nyx
