/*
 * Simulates rewarded advertisements as a state machine stepped once a frame. LoadAd and Show set a
 * state and a timer, and Show also raises OnAdOpening; the load, reward and close events come
 * later from Advance. The services module drives this through DeliverCallbacks, which answers
 * waiting Initialize calls first and then advances the live ads. The game owns the ads and the
 * service holds weak references, so an ad the game drops is no longer advanced.
 */
#include "platform/services/RewardedAds.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/RewardScreen.h"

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
    // A full showing runs Idle, Loading, Loaded, Showing, Earned and back to Idle. Closing early
    // goes from Showing straight to Idle, and a failed load waits in Failed until LoadAd is called
    // again.
    enum class State { Idle, Loading, Loaded, Failed, Showing, Earned };
    Ad(std::shared_ptr<Timing> timing, std::string id)
        : RewardedAd(std::move(id)), timing_(std::move(timing)) {}
    // Dropping the last reference during a showing removes the screen without raising OnAdClosed.
    ~Ad() override { screen_.Close(); }

    void LoadAd(const AdRequest&) override {
        if (state_ == State::Showing || state_ == State::Earned) {
            Log::Warning("ads: an advertisement cannot load while it is showing");
            return;
        }
        // Loading again from Loading or Loaded starts over, and IsLoaded() is false until the new
        // load completes.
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
        timer_ = timing_->showSeconds;
        // The flag outlives this advertisement in the screen's Close control.
        closeAsked_ = std::make_shared<bool>(false);
        ++timing_->showings;
        // The control only sets the shared flag; Advance acts on it, so the screen is not torn
        // down inside its own press handler.
        screen_.Open(SceneManager::Active(), "Rewarded showing", [asked = closeAsked_] { *asked = true; });
        screen_.ShowCountdown(timer_);
        Log::Info("ads: reward screen open for ad unit \"" + adUnitId() + "\"");
        OnAdOpening.Raise(*this);
    }
    bool screenOpen() const { return screen_.open(); }

    /// Raises what became due; the caller holds a strong reference for the duration.
    void Advance(float dt) {
        switch (state_) {
            case State::Loading:
                // With 0.5 s to load and frames of 0.2 s the timer goes 0.3, 0.1, -0.1, so the
                // load completes on the third call.
                timer_ -= dt;
                if (timer_ > 0) return;
                if (adUnitId().empty() || timing_->failNextLoad) {
                    std::string why =
                        adUnitId().empty()
                            ? "no ad unit identifier is set (give the rewarded ad unit in the settings)"
                            : "the load was made to fail";
                    // The flag is shared by the service's ads, so the first load to complete uses
                    // it up, even one that fails for its empty identifier.
                    timing_->failNextLoad = false;
                    // The state changes before the event is raised, so a handler may call LoadAd
                    // at once to try again.
                    state_ = State::Failed;
                    Log::Warning("ads: load failed: " + why);
                    OnAdFailedToLoad.Raise(*this, why);
                    return;
                }
                state_ = State::Loaded;
                OnAdLoaded.Raise(*this);
                return;
            case State::Showing:
            case State::Earned:
                break;
            default:
                return;
        }
        // A scene load removed the screen: the showing was dismissed.
        bool dismissed = (closeAsked_ && *closeAsked_) || !screen_.open();
        // Dismissal is checked before the timer: a Close press seen in the call that would have
        // ended the countdown gives no reward.
        if (!dismissed && state_ == State::Showing) {
            timer_ -= dt;
            if (timer_ > 0) {
                screen_.ShowCountdown(timer_);
                return;
            }
            // Leaving Showing first keeps the reward to one per showing; the screen then stays up
            // until it is dismissed.
            state_ = State::Earned;
            screen_.ShowEarned();
            OnUserEarnedReward.Raise(*this, AdReward{"Reward", 1});
            return;
        }
        if (!dismissed) return;
        screen_.Close();
        // Back to Idle before OnAdClosed, so its handler can already load the next showing on this
        // ad.
        state_ = State::Idle;
        closeAsked_.reset();
        OnAdClosed.Raise(*this);
    }

private:
    std::shared_ptr<Timing> timing_;
    State state_ = State::Idle;
    float timer_ = 0;
    std::shared_ptr<bool> closeAsked_;
    RewardScreen screen_;
};

void DesktopRewardedAds::Initialize(std::function<void(AdInitStatus)> done) {
    if (done) initDone_.push_back(std::move(done));
}

std::shared_ptr<RewardedAd> DesktopRewardedAds::CreateRewardedAd(const std::string& adUnitId) {
    auto ad = std::make_shared<Ad>(timing_, adUnitId);
    // Expired entries are removed only here, so the other methods must expect them in the list.
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    ads_.push_back(ad);
    return ad;
}

void DesktopRewardedAds::DeliverCallbacks(float unscaledSeconds) {
    // Taken out before the calls, so a callback that calls Initialize again is queued for the next
    // delivery and does not disturb this loop.
    auto done = std::move(initDone_);
    initDone_.clear();
    for (auto& fn : done)
        fn(AdInitStatus::Ready);
    // Ads created by a handler start counting from the next frame.
    std::vector<std::shared_ptr<Ad>> live;
    // The strong references keep an ad alive while its handlers run, even if one drops the game's
    // last reference, and handlers may change ads_ without upsetting the loop below.
    for (auto& w : ads_)
        if (auto a = w.lock()) live.push_back(std::move(a));
    for (auto& a : live)
        a->Advance(unscaledSeconds);
}

bool DesktopRewardedAds::screenOpen() const {
    for (auto& w : ads_)
        if (auto a = w.lock(); a && a->screenOpen()) return true;
    return false;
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
    // Unscaled time keeps loads and countdowns running when game time is slowed or stopped.
    void Input() override { RewardedAds::Get().DeliverCallbacks(Time::unscaledDeltaTime()); }
};

// Exists for its initialiser, which registers the module during static initialisation.
const bool kRegistered = [] {
    EngineModules::Register("services", 15, [](Engine&) { return std::make_unique<ServicesModule>(); });
    return true;
}();
}  // namespace

}  // namespace nyx
