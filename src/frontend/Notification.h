#pragma once
// The daily reminder: at creation it registers the game's notification channel, cancels the
// reminder still pending and schedules a new one 24 hours ahead with one of three texts.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/LocalNotifications.h"

namespace nyx {

class Notification : public Component {
    NYX_COMPONENT(Notification)
public:
    static constexpr const char* kChannelId = "com.tallowfen.Nyxmoor";
    static constexpr const char* kChannelName = "Nyxmoor";
    static constexpr const char* kChannelDescription = "Nyxmoor game notifications";
    static constexpr const char* kTitle = "A Message From Nyxmoor";
    static constexpr const char* kSmallIcon = "icon_0_nyxmoor";
    static constexpr const char* kLargeIcon = "icon_1_nyxmoor";
    static constexpr int kDelayMinutes = 1440;  // a day ahead
    static constexpr std::array<const char*, 3> kTexts{
        "Hey, are you ready to be scared?",
        "There are some horror things to explore.",
        "You look like bored, let's play some game now.",
    };

    void Awake() override;

    static NotificationChannel Channel();
    /// The reminder for a draw in 0..2, to fire `kDelayMinutes` after `nowMs` (local time).
    static LocalNotification Reminder(int draw, double nowMs);
};

}  // namespace nyx
