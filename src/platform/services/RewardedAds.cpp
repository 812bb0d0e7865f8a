#include "platform/services/RewardedAds.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace nyx {

namespace {
std::unique_ptr<RewardedAds>& Installed() {
    static std::unique_ptr<RewardedAds> s = std::make_unique<DesktopRewardedAds>();
    return s;
}
}  // namespace

RewardedAds& RewardedAds::Get() {
    return *Installed();
}

void RewardedAds::Install(std::unique_ptr<RewardedAds> service) {
    if (!service) service = std::make_unique<DesktopRewardedAds>();
    Installed() = std::move(service);
}

// ---- The desktop service ----------------------------------------------------------------------

class DesktopRewardedAds::Ad final : public RewardedAd {
public:
    enum class State { Idle, Loading, Loaded, Failed, Showing };
    Ad(std::shared_ptr<Timing> timing, std::string id)
        : RewardedAd(std::move(id)), timing_(std::move(timing)) {}

    void LoadAd(const AdRequest&) override {
        if (state_ == State::Showing) {
            Log::Warning("ads: an advertisement cannot load while it is showing");
            return;
        }
        state_ = State::Loading;
        timer_ = timing_->loadSeconds;
    }
    bool IsLoaded() const override { return state_ == State::Loaded; }
    void Show() override {
        if (state_ != State::Loaded) {
            Log::Warning("ads: Show() on an advertisement that is not loaded; nothing is shown");
            return;
        }
        state_ = State::Showing;
        timer_ = timing_->videoSeconds;
        ++timing_->showings;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", timing_->videoSeconds);
        Log::Info(std::string("ads: showing a simulated rewarded video of ") + seconds + " s for ad unit \"" +
                  adUnitId() + "\"");
        OnAdOpening.Raise(*this);
    }

    /// Raises what became due; the caller holds a strong reference for the duration.
    void Advance(float dt) {
        if (state_ != State::Loading && state_ != State::Showing) return;
        timer_ -= dt;
        if (timer_ > 0) return;
        if (state_ == State::Loading) {
            if (adUnitId().empty()) {
                state_ = State::Failed;
                std::string why = "no ad unit identifier is set (give the rewarded ad unit in the settings)";
                Log::Warning("ads: load failed: " + why);
                OnAdFailedToLoad.Raise(*this, why);
                return;
            }
            state_ = State::Loaded;
            OnAdLoaded.Raise(*this);
            return;
        }
        state_ = State::Idle;
        OnUserEarnedReward.Raise(*this, AdReward{"Reward", 1});
        OnAdClosed.Raise(*this);
    }

private:
    std::shared_ptr<Timing> timing_;
    State state_ = State::Idle;
    float timer_ = 0;
};

void DesktopRewardedAds::Initialize(std::function<void(AdInitStatus)> done) {
    if (done) initDone_.push_back(std::move(done));
}

std::shared_ptr<RewardedAd> DesktopRewardedAds::CreateRewardedAd(const std::string& adUnitId) {
    auto ad = std::make_shared<Ad>(timing_, adUnitId);
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    ads_.push_back(ad);
    return ad;
}

void DesktopRewardedAds::DeliverCallbacks(float unscaledSeconds) {
    auto done = std::move(initDone_);
    initDone_.clear();
    for (auto& fn : done)
        fn(AdInitStatus::Ready);
    // Ads created by a handler start counting from the next frame.
    std::vector<std::shared_ptr<Ad>> live;
    for (auto& w : ads_)
        if (auto a = w.lock()) live.push_back(std::move(a));
    for (auto& a : live)
        a->Advance(unscaledSeconds);
}

int DesktopRewardedAds::liveAds() const {
    int n = 0;
    for (auto& w : ads_)
        n += !w.expired();
    return n;
}

// ---- Delivery from the frame ------------------------------------------------------------------

namespace {
class ServicesModule final : public EngineModule {
public:
    const char* name() const override { return "services"; }
    void Input() override { RewardedAds::Get().DeliverCallbacks(Time::unscaledDeltaTime()); }
};

const bool kRegistered = [] {
    EngineModules::Register("services", 15, [](Engine&) { return std::make_unique<ServicesModule>(); });
    return true;
}();
}  // namespace

}  // namespace nyx
