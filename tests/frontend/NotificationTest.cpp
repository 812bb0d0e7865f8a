// The daily reminder and the phone activity accessor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "frontend/AndroidHelper.h"
#include "frontend/Notification.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace nyx {
namespace {

// The integer part is 86,400 seconds; times 1000.0 that is 86,400,000 ms.
constexpr double kDayMs = 24 * 60 * 60 * 1000.0;

class Reminder : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = std::make_unique<DesktopLocalNotifications>();
        // Taken before the move: Install receives the ownership, and the tests look at the service
        // through this pointer until TearDown installs null in its place.
        service = s.get();
        LocalNotifications::Install(std::move(s));
        // A fixed zone without daylight saving, so a day ahead is 24 hours.
        if (const char* tz = std::getenv("TZ")) oldTz_ = tz;
        setenv("TZ", "UTC", 1);
        // Changing the variable is not enough; tzset makes the C library take up the new zone.
        tzset();
    }
    void TearDown() override {
        LocalNotifications::Install(nullptr);
        // oldTz_ stays empty when getenv returned null, so the variable is removed again instead
        // of being left as an empty string.
        if (oldTz_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", oldTz_.c_str(), 1);
        tzset();
    }
    /// A scene start with the reminder component.
    void CreateNotification(Engine& engine) {
        // Adding the component is enough. The tests read the pending reminder right afterwards,
        // without running a frame.
        engine.scenes().active().CreateGameObject("Reminder")->AddComponent<Notification>();
    }
    DesktopLocalNotifications* service = nullptr;
    std::string oldTz_;
};

TEST_F(Reminder, StartingTwiceWithinADayLeavesOneReminderADayAfterTheSecond) {
    const double start = 1'700'000'000'000.0;
    Engine engine(EngineOptions{}, std::make_unique<VirtualClock>(start));
    CreateNotification(engine);
    engine.RunSeconds(3600);  // an hour later the menu loads again
    // Read just before the second start, since the expected time is exact: this moment plus
    // 86,400,000 ms. It relies on the virtual clock standing still between frames.
    double second = Time::WallClockMs();
    CreateNotification(engine);
    auto pending = service->pending();
    // One entry after two starts means the second reminder took the place of the first.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_DOUBLE_EQ(pending[0].notification.fireTimeMs, second + kDayMs);
    EXPECT_EQ(pending[0].channelId, "com.tallowfen.Nyxmoor");
    EXPECT_EQ(pending[0].notification.title, "A Message From Nyxmoor");
    EXPECT_EQ(pending[0].notification.smallIcon, "icon_0_nyxmoor");
    EXPECT_EQ(pending[0].notification.largeIcon, "icon_1_nyxmoor");
    // No repeat interval: the reminder fires once, and another start has to schedule the next.
    EXPECT_FALSE(pending[0].notification.repeatIntervalMs.has_value());

    ASSERT_EQ(service->channels().size(), 1u);  // registered again, not twice
    const NotificationChannel& c = service->channels()[0];
    EXPECT_EQ(c.name, "Nyxmoor");
    EXPECT_EQ(c.description, "Nyxmoor game notifications");
    EXPECT_EQ(static_cast<int>(c.importance), 4);
    EXPECT_EQ(static_cast<int>(c.lockScreenVisibility), 0);
    EXPECT_FALSE(c.canBypassDnd || c.canShowBadge || c.enableLights || c.enableVibration);
}

TEST_F(Reminder, EachOfTheThreeTextsIsReachableAndNoOther) {
    Engine engine(EngineOptions{}, std::make_unique<VirtualClock>(0));
    const std::set<std::string> texts(Notification::kTexts.begin(), Notification::kTexts.end());
    // A set drops duplicates, so a size of three also proves that the texts differ from each
    // other.
    ASSERT_EQ(texts.size(), 3u);
    std::set<std::string> seen;
    // Were the three texts equally likely, sixty starts would miss one of them with a chance of
    // about 3 x (2/3)^60, far below one in a billion.
    for (int i = 0; i < 60; ++i) {
        CreateNotification(engine);
        auto pending = service->pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_TRUE(texts.count(pending[0].notification.text)) << pending[0].notification.text;
        seen.insert(pending[0].notification.text);
    }
    EXPECT_EQ(seen, texts);
    EXPECT_EQ(Notification::Reminder(0, 0).text, "Hey, are you ready to be scared?");
    EXPECT_EQ(Notification::Reminder(2, 0).text, "You look like bored, let's play some game now.");
}

TEST_F(Reminder, ADayAheadKeepsTheLocalClockTimeAcrossADaylightSavingChange) {
    // Replaces the UTC zone from SetUp for this test; TearDown puts the earlier zone back.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;  // 30 March 2024, 20:00; the clocks go forward that night
    t.tm_mday = 30;
    t.tm_hour = 20;
    // A negative value lets mktime work out by itself whether summer time applies at that date.
    t.tm_isdst = -1;
    double before = static_cast<double>(std::mktime(&t)) * 1000.0;
    if (FormatLocalTime(before) != "2024-03-30 20:00") GTEST_SKIP() << "no time zone data for Europe/Berlin";
    double later = AddLocalMinutes(before, 1440);
    EXPECT_EQ(FormatLocalTime(later), "2024-03-31 20:00");
    // The night loses an hour, so the same clock time comes round after 23 hours: 86,400,000 -
    // 3,600,000 = 82,800,000 ms.
    EXPECT_DOUBLE_EQ(later - before, kDayMs - 3600 * 1000.0);
}

TEST_F(Reminder, ASendOnAnUnregisteredChannelIsRefused) {
    // Cleared first, so that the message found below can come from this Send alone.
    Log::ClearHistory();
    EXPECT_EQ(service->Send(Notification::Reminder(1, 0), "elsewhere"), -1);
    EXPECT_TRUE(service->pending().empty());
    EXPECT_TRUE(Log::Contains("no channel \"elsewhere\""));
}

/// A phone bridge that hands out one activity.
class OneActivity final : public JavaBridge {
public:
    // Counts the calls, which is how the test tells a cached activity from one that was fetched
    // again.
    int reads = 0;
    std::string lastClass, lastField;
    JavaObject GetStaticObjectField(const std::string& c, const std::string& f) override {
        ++reads;
        lastClass = c;
        lastField = f;
        // The number has no meaning; the object just has to be non-empty, so that it tests as
        // true.
        return JavaObject(std::make_shared<int>(7));
    }
};

TEST(AndroidActivity, ReadOnceThenCached) {
    // The cache is static and outlives a test, so it is emptied here and again at the end.
    AndroidHelper::sCurrentActivity = {};
    // An empty result is not kept: the next call, with a bridge installed, still goes and asks for
    // the activity.
    EXPECT_FALSE(AndroidHelper::GetCurrentActivity());  // the desktop has none
    auto bridge = std::make_unique<OneActivity>();
    // Stays usable until Install(nullptr) below, so the counters are read before that.
    OneActivity* b = bridge.get();
    JavaBridge::Install(std::move(bridge));
    JavaObject first = AndroidHelper::GetCurrentActivity();
    JavaObject again = AndroidHelper::GetCurrentActivity();
    EXPECT_TRUE(first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(b->reads, 1);
    EXPECT_EQ(b->lastField, "currentActivity");
    EXPECT_EQ(b->lastClass, JavaBridge::kPlayerActivityClass);
    JavaBridge::Install(nullptr);
    AndroidHelper::sCurrentActivity = {};
}

}  // namespace
}  // namespace nyx
