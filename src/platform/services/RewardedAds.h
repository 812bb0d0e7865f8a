#pragma once
// Rewarded video advertisements: the service is initialised once, then the game creates an
// advertisement for an ad unit, loads it, asks whether it is loaded and shows it. The service's
// events reach the game on the game thread: they are delivered from the engine's frame
// (DeliverCallbacks), never from a thread of the service.
//
// The ad unit identifier is a setting of the caller (scene content); no identifier lives in code.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ServiceEvent.h"

namespace nyx {

/// What a load asks for; the default request asks for nothing in particular.
struct AdRequest {
    std::vector<std::string> keywords;
};
struct AdReward {
    std::string type;
    double amount = 0;
};
enum class AdInitStatus { Ready, Failed };

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    const std::string& adUnitId() const { return adUnitId_; }

    ServiceEvent<RewardedAd&> OnAdLoaded;
    ServiceEvent<RewardedAd&, const std::string&> OnAdFailedToLoad;  // the reason
    ServiceEvent<RewardedAd&> OnAdOpening;
    /// At most once per showing, and only when the viewer earned the reward.
    ServiceEvent<RewardedAd&, const AdReward&> OnUserEarnedReward;
    /// After the advertisement was dismissed, with or without a reward.
    ServiceEvent<RewardedAd&> OnAdClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows a loaded advertisement; does nothing (with a warning) when none is loaded.
    virtual void Show() = 0;

protected:
    explicit RewardedAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

private:
    std::string adUnitId_;
};

class RewardedAds {
public:
    virtual ~RewardedAds() = default;
    /// Starts the service; `done` is called once, on the game thread, whatever the outcome.
    virtual void Initialize(std::function<void(AdInitStatus)> done) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    /// Called by the engine once a frame on the game thread, with the unscaled frame time: the
    /// service raises the events that became due here.
    virtual void DeliverCallbacks(float /*unscaledSeconds*/) {}

    /// The service of this process (the desktop service unless one was installed).
    static RewardedAds& Get();
    static void Install(std::unique_ptr<RewardedAds> service);
};

/// The desktop service, without any network: a load completes after `loadSeconds` (or fails, when
/// a failure was asked for); a showing opens the reward screen (RewardScreen) in the active scene
/// with a countdown of `showSeconds` (unscaled time) and a Close control. The reward is earned
/// when the countdown completes; closing the screen, before or after that, raises the closed
/// event. Both come from DeliverCallbacks, on the game thread.
class DesktopRewardedAds final : public RewardedAds {
public:
    struct Timing {
        float loadSeconds = 0.5f;   // from LoadAd to loaded
        float showSeconds = 5.0f;   // of countdown before the reward is earned
        bool failNextLoad = false;  // the next load to complete fails instead (then this clears)
        int showings = 0;           // showings started so far
    };
    DesktopRewardedAds() : timing_(std::make_shared<Timing>()) {}
    Timing& timing() { return *timing_; }

    void Initialize(std::function<void(AdInitStatus)> done) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    void DeliverCallbacks(float unscaledSeconds) override;

    /// Advertisements created so far that still exist.
    int liveAds() const;
    /// An advertisement's reward screen is open.
    bool screenOpen() const;

private:
    class Ad;
    std::vector<std::function<void(AdInitStatus)>> initDone_;
    std::vector<std::weak_ptr<Ad>> ads_;
    std::shared_ptr<Timing> timing_;  // shared with the ads, which may outlive the service
};

}  // namespace nyx
