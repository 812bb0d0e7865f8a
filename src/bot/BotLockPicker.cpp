#include "bot/BotLockPicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/BotEyes.h"
#include "lockpick/LockMath.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/RectTransform.h"

namespace nyx {

namespace {
constexpr int kTouchFinger = 7;
constexpr float kOpening = 80.0f;  // degrees: a rod this far round is going all the way
constexpr int kMaxTurnFrames = 150;
constexpr float kStillDegrees = 0.05f;  // a rod moving less than this a frame has stopped
constexpr int kStillFrames = 3;
constexpr float kSlowingDrop = 0.03f;  // degrees a frame less than the frame before: slowing down
constexpr float kSpotWidth = 0.3f;     // every lock's sweet spot is this part of the travel wide
constexpr float kMaxSpotStart = 0.7f;  // and starts anywhere from 0 to here
constexpr float kFeathering = 0.1f;    // beside it the rod turns part of the way
constexpr float kFaintTurn = 0.12f;    // a turn this short cannot be read before the pick is hurt
constexpr float kTurnTolerance = 0.05f;
constexpr float kSpotMargin = 0.03f;  // a try aims this far inside the spot's edges
constexpr int kStartSteps = 140;
constexpr int kPositionSteps = 150;

std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}
}  // namespace

float BotLockPicker::NextPosition(const std::vector<std::pair<float, float>>& answers, float maxReach) {
    // Every start of the sweet spot that fits all the answers so far, on a fine grid.
    std::vector<float> starts;
    for (int k = 0; k <= kStartSteps; ++k) {
        float r = kMaxSpotStart * static_cast<float>(k) / kStartSteps;
        bool fits = true;
        for (auto& [p, turned] : answers) {
            float c = SweetSpotCloseness(p, r, r + kSpotWidth, kFeathering);
            // (No answer was an opening: a start that puts the try inside the spot is out too.)
            if (c >= 1.0f ||
                (turned < kFaintTurn ? c >= kFaintTurn + 0.01f : std::fabs(c - turned) > kTurnTolerance)) {
                fits = false;
                break;
            }
        }
        if (fits) starts.push_back(r);
    }
    if (starts.empty()) {  // the answers contradict each other: sweep what is left untried
        for (float p = 0.05f; p <= maxReach; p += 0.05f) {
            bool tried = false;
            for (auto& a : answers)
                if (std::fabs(a.first - p) < 0.03f) tried = true;
            if (!tried) return p;
        }
        return std::min(0.45f, maxReach);
    }
    // The position that opens the lock (well inside the spot) for the most of them; among those, the one
    // whose rod tells the most (turns part of the way for the most of the rest), then the one nearest the
    // middle of the travel.
    float best = 0.45f, bestOpen = -1, bestTold = -1;
    for (int k = 0; k <= kPositionSteps; ++k) {
        float p = maxReach * static_cast<float>(k) / kPositionSteps;
        int open = 0, told = 0;
        for (float r : starts) {
            float c = SweetSpotCloseness(p, r, r + kSpotWidth, kFeathering);
            if (p >= r + kSpotMargin && p <= r + kSpotWidth - kSpotMargin)
                ++open;
            else if (c >= kFaintTurn && c < 1.0f)
                ++told;
        }
        bool better =
            open > bestOpen || (open == bestOpen && told > bestTold) ||
            (open == bestOpen && told == bestTold && std::fabs(p - 0.45f) < std::fabs(best - 0.45f));
        if (better) {
            best = p;
            bestOpen = static_cast<float>(open);
            bestTold = static_cast<float>(told);
        }
    }
    return best;
}

bool BotLockPicker::SlowingDown(int frame, float rod, float step, float lastStep) {
    return frame >= 3 && rod > 3.0f && step < lastStep - kSlowingDrop;
}

float BotLockPicker::StopFromSlowing(float rod) {
    // The rod slows down some 5 to 8 degrees short of where it stops; sooner for a short turn.
    if (rod < 6.0f) return rod + 5.5f;
    if (rod < 9.0f) return rod + 7.0f;
    return rod + 7.8f;
}

void BotLockPicker::NewLock(int lockId) {
    if (lockId == lockId_) return;
    if (lockId_ >= 0) memory_[lockId_] = answers_;
    lockId_ = lockId;
    auto known = memory_.find(lockId);
    answers_ = known != memory_.end() ? known->second : std::vector<std::pair<float, float>>{};
    tries_ = 0;
    damage_ = 0;
}

void BotLockPicker::ForgetLocks() {
    memory_.clear();
    answers_.clear();
    lockId_ = -1;
}

void BotLockPicker::Begin() {
    step_ = calibrated_ ? Step::Place : Step::Calibrate;
    frames_ = 0;
    tap_ = 0;
    restart_ = false;
    target_ = NextPosition(
        answers_, calibrated_ && b_ > 0 ? std::clamp((areaRight_ - 2 - a_) / b_, 0.0f, 1.0f) : 0.745f);
}

bool BotLockPicker::FindArea() {
    GameObject* go = SceneManager::Active().Find("LockRotateArea");
    if (!go) return false;
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) return false;
    UiRect r = rt->ScreenRect();
    if (!(r.w > 4) || !(r.h > 4)) return false;
    areaLeft_ = r.x;
    areaRight_ = r.x + r.w;
    areaY_ = r.y + r.h * 0.5f;
    return true;
}

float BotLockPicker::ScreenXFor(float position) const {
    float x = a_ + position * b_;
    return std::clamp(x, areaLeft_ + 2, areaRight_ - 2);
}

void BotLockPicker::Tick(const BotEyes& eyes, const Send& send) {
    ++frames_;
    auto tapAt = [&](float x) {
        // A tap: down and up on the same spot, one frame apart (a click on the control).
        send("touch " + std::to_string(kTouchFinger) + " began " + Num(x) + " " + Num(areaY_));
        tap_ += 1;
    };
    auto lift = [&](float x) {
        send("touch " + std::to_string(kTouchFinger) + " ended " + Num(x) + " " + Num(areaY_));
    };
    switch (step_) {
        case Step::Calibrate: {
            // Two taps near the ends of the area, reading where the pick goes each time.
            if (!FindArea()) return;
            float xs[2] = {areaLeft_ + 0.1f * (areaRight_ - areaLeft_),
                           areaRight_ - 0.1f * (areaRight_ - areaLeft_)};
            int k = (frames_ - 1) / 4;  // each tap: down, up, two frames for the pick to move
            int f = (frames_ - 1) % 4;
            if (k >= 2) {
                float dp = calibP_[1] - calibP_[0];
                if (std::fabs(dp) > 0.01f) {
                    b_ = (calibX_[1] - calibX_[0]) / dp;
                    a_ = calibX_[0] - calibP_[0] * b_;
                    calibrated_ = true;
                }
                step_ = Step::Place;
                frames_ = 0;
                target_ =
                    NextPosition(answers_, std::clamp((areaRight_ - 2 - a_) / (b_ > 0 ? b_ : 1), 0.0f, 1.0f));
                return;
            }
            if (f == 0) tapAt(xs[k]);
            if (f == 1) lift(xs[k]);
            if (f == 3) {
                calibX_[k] = xs[k];
                calibP_[k] = eyes.PickPosition();
            }
            return;
        }
        case Step::Place: {
            if (!FindArea()) return;
            float x = ScreenXFor(target_);
            if (frames_ == 1) tapAt(x);
            if (frames_ == 2) lift(x);
            if (frames_ >= 4 && std::fabs(eyes.PickPosition() - target_) > 0.05f) {
                // The pick did not follow the tap: the lock is still turning. Start over.
                if (frames_ < 6) return;
                send("click LockCancelButton");
                step_ = Step::Cancelled;
                restart_ = true;
                return;
            }
            if (frames_ >= 4 && eyes.RodAngle() < 2.0f) {
                send("press LockTurnButton");
                ++tries_;
                step_ = Step::Turn;
                frames_ = 0;
                rodLast_ = eyes.RodAngle();
                rodPeak_ = rodLast_;
                lastStep_ = 0;
                still_ = 0;
            }
            return;
        }
        case Step::Turn: {
            // The rod turns at its full pace until it nears where it can go; a rod slowing down
            // before the end says how far that is, and letting go then spares the pick. A rod
            // that cannot turn (or hardly) hurts the pick at once: let go at once.
            float rod = eyes.RodAngle();
            float step = rod - rodLast_;
            bool hurt = eyes.PickDamageHeard();
            if (hurt) ++damage_;
            rodLast_ = rod;
            rodPeak_ = std::max(rodPeak_, rod);
            if (rod >= kOpening) {
                // Keep holding: it opens at the end stop, unless it stops just short of it.
                still_ = std::fabs(step) < kStillDegrees ? still_ + 1 : 0;
                if (still_ < kStillFrames) return;
            }
            bool slowing = rod < kOpening && SlowingDown(frames_, rod, step, lastStep_);
            lastStep_ = step;
            float turned = -1;
            if (slowing)
                turned = std::clamp(StopFromSlowing(rod) / 90.0f, kFaintTurn, 0.99f);
            else if (rod >= kOpening)
                turned = std::min(rod / 90.0f, 0.99f);
            else if (hurt || frames_ > kMaxTurnFrames)
                turned =
                    std::clamp(rodPeak_ / 90.0f, 0.0f, 0.99f) < kFaintTurn + 0.02f ? 0.0f : rodPeak_ / 90.0f;
            if (turned >= 0) {
                answers_.push_back({eyes.PickPosition(), turned});
                send("release LockTurnButton");
                step_ = Step::Release;
                releasedAt_ = rod;
                frames_ = 0;
            }
            return;
        }
        case Step::Release: {
            // The rod springs back once the turn is let go; if it does not, cancel and start over.
            if (frames_ < 6) return;
            if (eyes.RodAngle() < releasedAt_ - 1.0f || eyes.RodAngle() < 0.5f) {
                if (eyes.RodAngle() < 2.0f) {
                    step_ = Step::Place;
                    frames_ = 0;
                    target_ = NextPosition(answers_,
                                           std::clamp((areaRight_ - 2 - a_) / (b_ > 0 ? b_ : 1), 0.0f, 1.0f));
                }
                return;
            }
            send("click LockCancelButton");
            step_ = Step::Cancelled;
            restart_ = true;
            return;
        }
        case Step::Cancelled:
            return;
    }
}

}  // namespace nyx
