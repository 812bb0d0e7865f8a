#include "platform/core/Time.h"

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"

namespace nyx {

namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock() : lastSeconds_(SteadySeconds()) {}

double RealClock::WallClockMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}
std::int64_t RealClock::TickCountMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
void RealClock::Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
double RealClock::NextFrame() {
    double now = SteadySeconds();
    double dt = now - lastSeconds_;
    lastSeconds_ = now;
    // A frame after a stall (a breakpoint, a dragged window) counts as at most a tenth of a second.
    if (dt > 0.1) dt = 0.1;
    if (dt < 0) dt = 0;
    return dt;
}

double Time::WallClockMs() {
    return Engine::Get().clock().WallClockMs();
}
std::int64_t Time::TickCountMs() {
    return Engine::Get().clock().TickCountMs();
}

}  // namespace nyx
