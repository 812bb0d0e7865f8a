#pragma once
// Local notifications: channels, and notifications scheduled for a later time that the system
// shows also when the game is not running. The game talks to LocalNotifications::Get(); a phone
// port installs its own service, the desktop one keeps the schedule in memory and logs it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

/// How insistently a channel's notifications are shown (the phone system's levels).
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
/// What the lock screen shows of a notification.
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<long long> vibrationPattern;  // milliseconds off, on, off, ...
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;  // icon names registered with the service (content)
    std::string largeIcon;
    double fireTimeMs = 0;                   // wall-clock milliseconds since 1970 (UTC)
    std::optional<double> repeatIntervalMs;  // none: shown once
    int style = 0;                           // 0: the system's default style
    int number = 0;
    bool shouldAutoCancel = false;
    std::string group;
    std::string sortKey;
    std::string intentData;
    bool showTimestamp = false;
    std::optional<Color> color;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    /// Creates the channel, or updates the one with the same id.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Removes every notification of the game that is scheduled and not yet shown.
    virtual void CancelAllScheduled() = 0;
    /// Schedules `n` on the channel `channelId`; returns its id, or -1 when it was refused.
    virtual int Send(const LocalNotification& n, const std::string& channelId) = 0;

    /// The service of this process (the desktop service unless one was installed).
    static LocalNotifications& Get();
    static void Install(std::unique_ptr<LocalNotifications> service);
};

/// The desktop service: no system notification; it logs what it schedules and keeps the pending
/// schedule for the life of the process.
class DesktopLocalNotifications final : public LocalNotifications {
public:
    struct Scheduled {
        int id;
        std::string channelId;
        LocalNotification notification;
    };
    void RegisterChannel(const NotificationChannel& channel) override;
    void CancelAllScheduled() override;
    int Send(const LocalNotification& n, const std::string& channelId) override;

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    /// Scheduled and not yet due (a notification whose time has come counts as shown).
    std::vector<Scheduled> pending() const;

private:
    std::vector<NotificationChannel> channels_;
    std::vector<Scheduled> scheduled_;
    int lastId_ = 0;
};

/// Local date and time of a wall-clock instant, "YYYY-MM-DD HH:MM".
std::string FormatLocalTime(double wallClockMs);
/// The instant whose local date and time is that of `wallClockMs` plus `minutes` (calendar
/// arithmetic on the local clock: across a daylight-saving change a day ahead is the same clock
/// time the next day).
double AddLocalMinutes(double wallClockMs, int minutes);

}  // namespace nyx
