#pragma once
// Game time, read by the game through static accessors; set by the engine once per frame.
#include <cstdint>

namespace nyx {

/// The clock the loop runs on: the real clock on the desktop, a virtual one headless.
class Clock {
public:
    virtual ~Clock() = default;
    /// Wall-clock time in milliseconds since 1970-01-01.
    virtual double WallClockMs() = 0;
    /// Milliseconds on a monotonic counter (never jumps with clock changes).
    virtual std::int64_t TickCountMs() = 0;
    /// Pauses the game thread (really on the desktop, in virtual time headless).
    virtual void Sleep(int ms) = 0;
    /// Advances to the next frame and returns the seconds it took.
    virtual double NextFrame() = 0;
};

/// The headless clock: exactly 1/60 s per frame, sleeping advances time without waiting.
class VirtualClock final : public Clock {
public:
    // The tick count starts at the wall-clock start too, so the start (--clock-ms) decides every
    // clock-seeded draw of a run.
    explicit VirtualClock(double startWallMs, double frameSeconds = 1.0 / 60.0)
        : wallMs_(startWallMs), tickMs_(startWallMs), frameSeconds_(frameSeconds) {}
    double WallClockMs() override { return wallMs_; }
    std::int64_t TickCountMs() override { return static_cast<std::int64_t>(tickMs_); }
    void Sleep(int ms) override {
        wallMs_ += ms;
        tickMs_ += ms;
    }
    double NextFrame() override {
        wallMs_ += frameSeconds_ * 1000.0;
        tickMs_ += frameSeconds_ * 1000.0;
        return frameSeconds_;
    }

private:
    double wallMs_;
    double tickMs_;
    double frameSeconds_;
};

/// The desktop clock.
class RealClock final : public Clock {
public:
    RealClock();
    double WallClockMs() override;
    std::int64_t TickCountMs() override;
    void Sleep(int ms) override;
    double NextFrame() override;

private:
    double lastSeconds_;
};

struct TimeState {
    double delta = 0, unscaledDelta = 0, time = 0, unscaledTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
};

class Time {
public:
    using State = TimeState;
    static float deltaTime() { return static_cast<float>(s_.delta); }
    static float unscaledDeltaTime() { return static_cast<float>(s_.unscaledDelta); }
    static float timeScale() { return s_.timeScale; }
    static void SetTimeScale(float s) { s_.timeScale = s < 0 ? 0 : s; }
    static std::uint64_t frameCount() { return s_.frameCount; }
    /// Scaled game time since the start, in seconds.
    static float time() { return static_cast<float>(s_.time); }
    static double timeDouble() { return s_.time; }
    static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
    static double unscaledTimeDouble() { return s_.unscaledTime; }
    static constexpr float fixedDeltaTime() { return 1.0f / 60.0f; }
    /// Wall-clock milliseconds since 1970 (the clock the loop runs on).
    static double WallClockMs();
    /// Monotonic milliseconds.
    static std::int64_t TickCountMs();

    static State& state() { return s_; }

private:
    static inline State s_{};
};

}  // namespace nyx
