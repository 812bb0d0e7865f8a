#pragma once
// Random draws. Integer draws give a <= n < b; float draws include both ends.
#include <cstdint>
#include <optional>
#include <random>

namespace nyx {

/// A pseudo-random generator with an explicit seed; `FromClock()` seeds it from the millisecond
/// tick count, as the game's placement and lock draws expect (or, with a fixed seed, from the next
/// number of that seed's sequence).
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : gen_(seed) {}
    static SeededRandom FromClock();
    /// Uniform integer n with a <= n < b (a when b <= a).
    int Next(int a, int b);
    /// Uniform float in [a, b].
    float NextFloat(float a, float b);
    double NextDouble();  // [0, 1)

private:
    std::mt19937 gen_;
};

/// The engine's global random source.
class Random {
public:
    static int Range(int a, int b);
    static float Range(float a, float b);
    static float value();  // [0, 1]
    static void InitState(std::uint32_t seed);
    /// With a value, `SeededRandom::FromClock()` takes its seeds from this seed's own sequence
    /// instead of the clock, so a run's draws no longer depend on when they happen; without one,
    /// the clock again. The engine sets it when it starts.
    static void FixClockSeeds(std::optional<std::uint32_t> seed);
};

}  // namespace nyx
