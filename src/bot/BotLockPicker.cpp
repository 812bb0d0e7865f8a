#include "bot/BotLockPicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/BotEyes.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/RectTransform.h"

namespace nyx {

namespace {
constexpr int kTouchFinger = 7;
constexpr float kOpening = 80.0f;      // degrees: a rod this far round is going all the way
constexpr float kStillDegrees = 0.3f;  // a rod moving less than this a frame has stopped
constexpr int kStillFrames = 3;
constexpr int kMaxTurnFrames = 150;

std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}
}  // namespace

float BotLockPicker::NextPosition(const std::vector<std::pair<float, float>>& answers, float maxReach) {
    auto tried = [&](float p) {
        for (auto& a : answers)
            if (std::fabs(a.first - p) < 0.03f) return true;
        return false;
    };
    auto reachable = [&](float p) { return p >= 0.0f && p <= maxReach && !tried(p); };
    // A rod that turned part of the way: the spot begins (or ends) that much closer. Step past the
    // edge from the best answer so far, on a side where the rod did not turn less.
    const std::pair<float, float>* best = nullptr;
    for (auto& a : answers)
        if (a.second > 0.02f && a.second < 0.99f && (!best || a.second > best->second)) best = &a;
    if (best) {
        auto [p, turned] = *best;
        float gap = (1.0f - turned) * 0.1f + 0.04f;
        for (float cand : {p + gap, p - gap}) {
            if (!reachable(cand)) continue;
            bool ruledOut = false;
            for (auto& a : answers)  // that way the rod turned less: the spot is not there
                if ((a.first - p) * (cand - p) > 0 && a.second < turned) ruledOut = true;
            if (!ruledOut) return cand;
        }
    }
    // Otherwise a spot 0.3 wide is always met by one of these three.
    for (float p : {0.45f, 0.15f, std::min(0.745f, maxReach)})
        if (reachable(p)) return p;
    // Everything tried: sweep the rest of the travel.
    for (float p = 0.05f; p <= maxReach; p += 0.05f)
        if (reachable(p)) return p;
    return 0.45f;
}

void BotLockPicker::NewLock() {
    answers_.clear();
    tries_ = 0;
    damage_ = 0;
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
                still_ = 0;
            }
            return;
        }
        case Step::Turn: {
            float rod = eyes.RodAngle();
            if (eyes.PickDamageHeard()) ++damage_;
            bool stopped = false;
            if (std::fabs(rod - rodLast_) < kStillDegrees)
                stopped = ++still_ >= kStillFrames;
            else
                still_ = 0;
            rodLast_ = rod;
            rodPeak_ = std::max(rodPeak_, rod);
            if (rod >= kOpening) return;  // keep holding: it opens at the end stop
            if (stopped || frames_ > kMaxTurnFrames) {
                answers_.push_back({eyes.PickPosition(), std::clamp(rodPeak_ / 90.0f, 0.0f, 1.0f)});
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
