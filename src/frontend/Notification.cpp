/*
 * Builds the channel and one reminder as plain values, then hands both to the local notification
 * service when the component is created. Channel and Reminder are static and do not touch the
 * service, so their results depend on constants and arguments alone.
 */
#include "frontend/Notification.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Notification);

NotificationChannel Notification::Channel() {
    NotificationChannel c;
    c.id = kChannelId;
    c.name = kChannelName;
    c.description = kChannelDescription;
    c.importance = NotificationImportance::High;
    c.lockScreenVisibility = LockScreenVisibility::Private;
    return c;  // no do-not-disturb bypass, badge, lights or vibration
}

LocalNotification Notification::Reminder(int draw, double nowMs) {
    LocalNotification n;
    n.title = kTitle;
    n.smallIcon = kSmallIcon;
    n.largeIcon = kLargeIcon;
    // The draw is clamped to the table: -1 gives the first text, 7 the last.
    n.text = kTexts[static_cast<size_t>(draw < 0 ? 0 : draw > 2 ? 2 : draw)];
    n.fireTimeMs = AddLocalMinutes(nowMs, kDelayMinutes);
    return n;
}

void Notification::Awake() {
    LocalNotifications& service = LocalNotifications::Get();
    service.RegisterChannel(Channel());
    // Cancelling must come before sending, or the new reminder would be dropped with the old one.
    service.CancelAllScheduled();
    service.Send(Reminder(Random::Range(0, static_cast<int>(kTexts.size())), Time::WallClockMs()),
                 kChannelId);
}

}  // namespace nyx
