/*
 * Measures the rate of each frame after the game has started, keeps a running average and a window
 * of recent rates, and lowers the screen resolution when enough slow frames add up. Update feeds
 * the window through SlowLately, counts slow frames and calls changeResolution once the count is
 * reached. The average picks the strength of the reduction, and a static flag stops the judging
 * afterwards, also for later instances.
 */
#include "frontend/PerformanceFix.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/services/Application.h"
#include "player/Player.h"
#include "session/GameMaster.h"
#include "session/StaticVariables.h"

namespace nyx {

NYX_REGISTER_COMPONENT(PerformanceFix);

int PerformanceFix::FrameRate(float unscaledSeconds) {
    // A frame that took no measurable time is as fast as can be counted (no division by zero).
    // The division is in single precision like the frame time itself, so a frame of 1/24 s
    // (0.041666668f) counts as 24 frames per second.
    if (!(unscaledSeconds > 0)) return INT_MAX;
    // Floats from 2147483520, the largest one below 2^31, are mapped to INT_MAX, because
    // converting a float beyond the int range is undefined.
    float r = 1.0f / unscaledSeconds;
    return r >= 2147483520.0f ? INT_MAX : static_cast<int>(r);
}

void PerformanceFix::Awake() {
    Application::SetTargetFrameRate(kTargetFrameRate);
    oldRes = Screen::currentResolution().width;
    if (isDebug && resLabel) resLabel->text = std::to_string(oldRes);
}

void PerformanceFix::Start() {
    Engine::Get().UnloadUnusedAssets([] {
        // The collection waits for the unload to finish, and the engine is looked up again then
        // because it may be gone by that time.
        if (Engine* e = Engine::Current()) e->CollectGarbage();
    });
}

void PerformanceFix::Update() {
    Player* player = gm ? gm->player.get() : nullptr;
    if (!player || !player->gameStarted) return;
    int r = FrameRate(Time::unscaledDeltaTime());
    // Each new rate weighs half, so old frames fade quickly: 60 followed by 20 gives 40, and
    // another 20 gives 30. The first rate is taken as it is.
    avgFps = avgFps <= 0 ? r : (avgFps + r) * 0.5;
    if (isDebug && fpsLabel)
        fpsLabel->text = "Fix level: " + std::to_string(fixLevel) + " - " +
                         std::to_string(static_cast<int>(avgFps)) + " - " + std::to_string(fixCount);
    if (StaticVariables::performanceFix) return;
    // Called for fast frames too, ahead of the test, so that the window holds consecutive frames.
    // Moved behind the && it would see slow ones alone.
    bool slowLately = SlowLately(r);
    if (r <= kSlowFrameRate && slowLately) ++lowFpsCount;
    if (lowFpsCount >= kSlowFramesToFix) {
        StaticVariables::performanceFix = true;
        ++fixCount;
        changeResolution();
    }
}

bool PerformanceFix::SlowLately(int rate) {
    recent_[static_cast<size_t>(next_)] = rate;
    next_ = (next_ + 1) % kJudgeFrames;
    if (seen_ < kJudgeFrames) ++seen_;
    if (seen_ < kJudgeFrames) return false;
    std::array<int, kJudgeFrames> sorted = recent_;
    // Works on a copy, since nth_element reorders its input and would spoil the age order of the
    // ring. Index 4 of 9 is the median, so at least five of the nine rates must be 24 or less.
    std::nth_element(sorted.begin(), sorted.begin() + kJudgeFrames / 2, sorted.end());
    return sorted[kJudgeFrames / 2] <= kSlowFrameRate;
}

void PerformanceFix::changeResolution() {
    double d;
    if (avgFps <= kStrongFixAverage) {
        fixLevel = 2;
        d = kStrongDivisor;
    } else {
        fixLevel = 1;
        d = kMildDivisor;
    }
    Screen::Resolution res = Screen::currentResolution();
    // Both sides shrink by the same divisor and are truncated: 1920 by 1080 becomes 1600 by 900 at
    // 1.2, and 1371 by 771 at 1.4.
    int w = static_cast<int>(static_cast<double>(res.width) / d);
    int h = static_cast<int>(static_cast<double>(res.height) / d);
    Screen::SetResolution(w, h, true);
    StartRoutine(jobCompleted());
}

void PerformanceFix::fixPerformance() {
    ++fixCount;
    changeResolution();
}

Routine PerformanceFix::jobCompleted() {
    co_await Wait(kDebugLineDelay);
    if (isDebug && resLabel)
        resLabel->text =
            "fixed: " + std::to_string(oldRes) + " - " + std::to_string(Screen::currentResolution().width);
}

bool PerformanceFix::CallMethod(std::string_view name) {
    if (name == "fixPerformance") {
        fixPerformance();
    } else if (name == "changeResolution") {
        // Reached by name, this path leaves fixCount as it is, unlike fixPerformance.
        changeResolution();
    } else {
        return false;
    }
    return true;
}

}  // namespace nyx
