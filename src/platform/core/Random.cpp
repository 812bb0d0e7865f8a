/*
 * Draws uniform integers and floats from Mersenne Twister generators. Two function-local statics
 * hold the shared state: the global generator, which starts from a constant seed, and the optional
 * seed sequence that FromClock prefers to the tick count. Reseeding one leaves the other alone.
 */
#include "platform/core/Random.h"

#include "platform/core/Time.h"

namespace nyx {

namespace {
std::optional<std::mt19937>& fixedSeeds() {
    static std::optional<std::mt19937> seeds;
    return seeds;
}
}  // namespace

SeededRandom SeededRandom::FromClock() {
    if (auto& seeds = fixedSeeds()) return SeededRandom(static_cast<std::uint32_t>((*seeds)()));
    return SeededRandom(static_cast<std::uint32_t>(Time::TickCountMs()));
}

int SeededRandom::Next(int a, int b) {
    if (b <= a) return a;
    // The distribution includes both ends, hence b - 1: Next(3, 6) gives 3, 4 or 5.
    return std::uniform_int_distribution<int>(a, b - 1)(gen_);
}
float SeededRandom::NextFloat(float a, float b) {
    if (b <= a) return a;
    // Both ends included: draw on a fine integer grid.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uint32_t n = std::uniform_int_distribution<std::uint32_t>(0, kSteps)(gen_);
    return a + (b - a) * (static_cast<float>(n) / static_cast<float>(kSteps));
}
double SeededRandom::NextDouble() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen_);
}

namespace {
SeededRandom& global() {
    static SeededRandom r(12345);
    return r;
}
}  // namespace

int Random::Range(int a, int b) {
    return global().Next(a, b);
}
float Random::Range(float a, float b) {
    // NextFloat would return a for a reversed range; swapped, Range(5, 2) draws from 2 to 5.
    if (b < a) std::swap(a, b);
    return global().NextFloat(a, b);
}
float Random::value() {
    return global().NextFloat(0.0f, 1.0f);
}
void Random::InitState(std::uint32_t seed) {
    global() = SeededRandom(seed);
}
void Random::FixClockSeeds(std::optional<std::uint32_t> seed) {
    if (seed)
        fixedSeeds().emplace(*seed);
    else
        fixedSeeds().reset();
}

}  // namespace nyx
