/*
 * Keeps the process's notification service and, for the desktop, a schedule held in memory. A
 * channel must be registered before Send accepts a notification for it; accepted ones stay stored
 * until CancelAllScheduled, and pending() filters out the ones already due each time it is asked.
 * Two helpers turn wall-clock milliseconds into local text and do calendar arithmetic on them.
 */
#include "platform/services/LocalNotifications.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace nyx {

namespace {
std::unique_ptr<LocalNotifications>& Installed() {
    static std::unique_ptr<LocalNotifications> s = std::make_unique<DesktopLocalNotifications>();
    return s;
}
}  // namespace

LocalNotifications& LocalNotifications::Get() {
    return *Installed();
}

void LocalNotifications::Install(std::unique_ptr<LocalNotifications> service) {
    if (!service) service = std::make_unique<DesktopLocalNotifications>();
    Installed() = std::move(service);
}

void DesktopLocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    if (channel.id.empty()) {
        Log::Error("notifications: a channel needs an id; \"" + channel.name + "\" was not registered");
        return;
    }
    for (auto& c : channels_)
        if (c.id == channel.id) {
            // Replaces the whole channel in place, so ids stay unique and the registration order
            // is kept.
            c = channel;
            return;
        }
    channels_.push_back(channel);
}

void DesktopLocalNotifications::CancelAllScheduled() {
    scheduled_.clear();
}

int DesktopLocalNotifications::Send(const LocalNotification& n, const std::string& channelId) {
    bool known = false;
    for (auto& c : channels_)
        known = known || c.id == channelId;
    if (!known) {
        Log::Error("notifications: no channel \"" + channelId +
                   "\" is registered; register it before sending \"" + n.title + "\"");
        return -1;
    }
    // Ids start at 1 and go on counting after CancelAllScheduled; a refused notification uses none
    // up.
    scheduled_.push_back({++lastId_, channelId, n});
    Log::Info("notifications: reminder scheduled for " + FormatLocalTime(n.fireTimeMs) + " (local) on " +
              channelId + ": \"" + n.title + "\" - \"" + n.text + "\"");
    return lastId_;
}

std::vector<DesktopLocalNotifications::Scheduled> DesktopLocalNotifications::pending() const {
    std::vector<Scheduled> out;
    // With no engine the system clock stands in, in the same milliseconds since 1970 as
    // fireTimeMs.
    double now =
        Engine::Current()
            ? Time::WallClockMs()
            : std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    // A repeating notification stays pending even after its first time has passed.
    for (auto& s : scheduled_)
        if (s.notification.fireTimeMs > now || s.notification.repeatIntervalMs) out.push_back(s);
    return out;
}

std::string FormatLocalTime(double wallClockMs) {
    std::time_t t = static_cast<std::time_t>(wallClockMs / 1000.0);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "(an unreadable time)";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

double AddLocalMinutes(double wallClockMs, int minutes) {
    // The calendar works in whole seconds, so the rest is set aside and added back at the end:
    // 1500 ms splits into 1 s and 500 ms. Rounding down keeps the rest non-negative before 1970
    // too.
    double seconds = std::floor(wallClockMs / 1000.0);
    double millis = wallClockMs - seconds * 1000.0;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return wallClockMs + minutes * 60000.0;
    // The minutes may leave the range 0 to 59, as mktime normalises them: 23:50 plus 20 is minute
    // 70, which becomes 00:10 the next day.
    local.tm_min += minutes;
    local.tm_isdst = -1;  // let the calendar decide for the new date
    std::time_t later = std::mktime(&local);
    if (later == static_cast<std::time_t>(-1)) return wallClockMs + minutes * 60000.0;
    return static_cast<double>(later) * 1000.0 + millis;
}

}  // namespace nyx
