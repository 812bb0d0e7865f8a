#pragma once
// The frame-rate governor of the level: once the game has started it watches the frame rate and,
// after four slow frames, lowers the render resolution once for the rest of the run (by 1.2, or by
// 1.4 on a very slow device). StaticVariables::performanceFix remembers the decision across scene
// loads.
//
// A frame counts as slow only while the machine is slow: the frame itself and the median of the
// last kJudgeFrames frames both at the slow rate or less. Lone stalls (a level coming in, a program
// compiled at first sight, the allocator handing pages back) among fast frames do not count, and
// nothing is judged until the first kJudgeFrames frames of the started game have been seen.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

namespace nyx {

class GameMaster;

class PerformanceFix : public Component {
    NYX_COMPONENT(PerformanceFix)
public:
    static constexpr int kTargetFrameRate = 300;     // frames per second asked for at creation
    static constexpr int kSlowFrameRate = 24;        // a frame at this rate or less is slow
    static constexpr int kSlowFramesToFix = 4;       // over the whole level, not in a row
    static constexpr double kStrongFixAverage = 10;  // average rate at or below: strong reduction
    static constexpr double kMildDivisor = 1.2;      // fixLevel 1
    static constexpr double kStrongDivisor = 1.4;    // fixLevel 2
    static constexpr float kDebugLineDelay = 0.5f;   // seconds before the debug resolution line
    static constexpr int kJudgeFrames = 9;           // frames whose median rate judges a slow one

    int lowFpsCount = 0;
    double avgFps = 0;
    Ref<GameMaster> gm;
    bool isDebug = false;
    Ref<Text> fpsLabel;
    Ref<Text> resLabel;
    int fixCount = 0;
    int fixLevel = 0;  // 0 until a reduction, then 1 (mild) or 2 (strong)
    int oldRes = 0;    // screen width when the component was created
    template <class V>
    void fields(V& v) {
        v("gm", gm);
        v("isDebug", isDebug);
        v("fpsLabel", fpsLabel);
        v("resLabel", resLabel);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    bool CallMethod(std::string_view name) override;

    /// One reduction of the screen resolution.
    void changeResolution();
    /// A manual reduction; does not mark the run as fixed.
    void fixPerformance();
    Routine jobCompleted();

    /// The whole frames per second of a frame that took `unscaledSeconds` (truncated).
    static int FrameRate(float unscaledSeconds);

private:
    /// Notes a frame's rate; true once the median of the last kJudgeFrames rates is slow.
    bool SlowLately(int rate);

    std::array<int, kJudgeFrames> recent_{};  // the last rates, oldest overwritten first
    int next_ = 0;                            // where the next rate goes
    int seen_ = 0;                            // rates noted since the game started, up to kJudgeFrames
};

}  // namespace nyx
