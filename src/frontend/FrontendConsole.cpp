// The front end on the console: `newgame` and `continue` do what the main menu's buttons do, and
// the `state` line gains the stored settings, the menu's panels, the frame-rate governor and the
// pending reminder.
#include "frontend/MenuController.h"
#include "frontend/PerformanceFix.h"
#include "frontend/Settings.h"
#include "frontend/VideoPlayer.h"
#include "platform/app/Console.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/services/LocalNotifications.h"
#include "platform/storage/PlayerPrefs.h"
#include "save/SaveFile.h"
#include "session/StaticVariables.h"

namespace nyx {

namespace {

constexpr const char* kLoadingScene = "Loading";  // the scene the menu's buttons lead to

// A load is carried out at the end of the frame that asked for it, so straight after a successful
// request it is still pending. The commands use this as their sign of success, because the menu's
// click methods return nothing.
bool LoadRequested() {
    return Engine::Get().scenes().hasPending();
}

// An unset reference counts as not shown. activeSelf is the object's own switch, so a panel under
// an inactive parent still reads as shown.
bool Shown(const Ref<GameObject>& go) {
    return go && go->activeSelf();
}

}  // namespace

NYX_CONSOLE_COMMAND("newgame", "newgame", [](const CommandArgs& a) {
    if (!a.empty()) throw CommandError("takes no arguments");
    // In the main menu its own "Yes" of the new-game dialog; elsewhere the same way in.
    if (auto* menu = FindObjectOfType<MenuController>())
        menu->ClickNewGameDialog("Yes");
    else
        MenuController::StartNewGame(kLoadingScene);
    // With no loading scene, both ways above only write to the log and return, and the missing
    // request is what turns that into a failed command.
    if (!LoadRequested()) return CommandResult::Failed("newgame: the loading scene is missing (see the log)");
    return CommandResult::Ok();
});

NYX_CONSOLE_COMMAND("continue", "continue", [](const CommandArgs& a) {
    if (!a.empty()) throw CommandError("takes no arguments");
    // The save is tested before the load is requested. Without this branch a missing save would
    // leave nothing pending and be reported below as a missing loading scene.
    if (!SaveFile::Exists()) {
        // The menu shows its no-save dialog; the console says so.
        if (auto* menu = FindObjectOfType<MenuController>()) menu->ClickLoadGameDialog("Yes");
        // Having no save is an ordinary answer and not a failure, so the command succeeds with a
        // message.
        return CommandResult::Ok("no saved game");
    }
    if (auto* menu = FindObjectOfType<MenuController>())
        menu->ClickLoadGameDialog("Yes");
    else
        MenuController::ContinueGame(kLoadingScene);
    // A save exists at this point, so what can still stop ContinueGame is the scene.
    if (!LoadRequested())
        return CommandResult::Failed("continue: the loading scene is missing (see the log)");
    return CommandResult::Ok();
});

NYX_STATE_PROVIDER(40, "settings", [](Json& root) {
    Json s = Json::object();
    // Writes null for a key that was never stored, which keeps "not set" apart from a stored value
    // that equals the default. The reader is passed in because the quality is an int and the
    // others are floats.
    auto stored = [&](const char* key, auto read) {
        if (PlayerPrefs::HasKey(key))
            s[key] = read(key);
        else
            s[key] = nullptr;
    };
    stored(Settings::kMasterVolume.key, [](const char* k) { return PlayerPrefs::GetFloat(k); });
    stored(Settings::kSens.key, [](const char* k) { return PlayerPrefs::GetFloat(k); });
    stored(Settings::kBrightness.key, [](const char* k) { return PlayerPrefs::GetFloat(k); });
    stored(Settings::kQuality.key, [](const char* k) { return PlayerPrefs::GetInt(k); });
    // From here on the values are the live ones. They can differ from the stored ones above:
    // moving the volume slider changes the heard volume at once, while the preference waits for
    // VolumeApply.
    s["listenerVolume"] = AudioSource::ListenerVolume();
    s["highQuality"] = StaticVariables::highQuality;
    s["loadGame"] = StaticVariables::loadGame;
    s["performanceFix"] = StaticVariables::performanceFix;
    s["resolution"] = {Screen::width(), Screen::height()};
    Color amb = RenderSettings::ambientLight;
    s["ambientLight"] = ToJson(amb.r, amb.g, amb.b);
    root["settings"] = s;
});

NYX_STATE_PROVIDER(41, "menu", [](Json& root) {
    // Outside the main menu the state has no "menu" entry at all, rather than one full of false
    // values.
    MenuController* m = FindObjectOfType<MenuController>();
    if (!m) return;
    Json j = Json::object();
    j["main"] = Shown(m->menuDefaultCanvas);
    j["options"] = Shown(m->soundMenu);
    j["newGameDialog"] = Shown(m->newGameDialog);
    j["loadGameDialog"] = Shown(m->loadGameDialog);
    j["noSaveDialog"] = Shown(m->noSaveDialog);
    j["loading"] = Shown(m->loading);
    // These are the menu's working values, which may be ahead of the preferences until they are
    // applied.
    j["Volume"] = m->Volume;
    j["Sens"] = m->Sens;
    j["Brightness"] = m->Brightness;
    if (auto* intro = FindObjectOfType<VideoPlayer>()) {
        // The intro counts as shown while either its image is enabled or its loading object is
        // active, so it can be shown without playing.
        j["intro"] = {{"playing", intro->vp && intro->vp->isPlaying()},
                      {"shown", (intro->rawImage && intro->rawImage->enabled()) || Shown(intro->loading)}};
    }
    root["menu"] = j;
});

NYX_STATE_PROVIDER(42, "performance", [](Json& root) {
    PerformanceFix* p = FindObjectOfType<PerformanceFix>();
    if (!p) return;
    root["performance"] = {{"lowFpsCount", p->lowFpsCount},
                           {"avgFps", p->avgFps},
                           {"fixLevel", p->fixLevel},
                           {"fixCount", p->fixCount},
                           {"oldRes", p->oldRes}};
});

NYX_STATE_PROVIDER(43, "reminders", [](Json& root) {
    // The pointer form of dynamic_cast gives null when another notification service is in use, and
    // the entry is then left out. With the desktop service and nothing pending the entry is an
    // empty array.
    auto* desktop = dynamic_cast<DesktopLocalNotifications*>(&LocalNotifications::Get());
    if (!desktop) return;
    Json list = Json::array();
    // Dividing by 60000.0 keeps the fraction of a minute: a reminder 90000 ms ahead is listed with
    // inMinutes 1.5.
    for (auto& r : desktop->pending())
        list.push_back({{"channel", r.channelId},
                        {"title", r.notification.title},
                        {"text", r.notification.text},
                        {"fireTime", FormatLocalTime(r.notification.fireTimeMs)},
                        {"inMinutes", (r.notification.fireTimeMs - Time::WallClockMs()) / 60000.0}});
    root["reminders"] = list;
});

}  // namespace nyx
