#pragma once
// The frame-rate governor of the level: once the game has started it watches the frame rate and,
// after four slow frames, lowers the render resolution once for the rest of the run (by 1.2, or by
// 1.4 on a very slow device). StaticVariables::performanceFix remembers the decision across scene
// loads.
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
};

}  // namespace nyx
