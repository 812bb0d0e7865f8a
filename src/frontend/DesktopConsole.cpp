// The desktop player's part of the `state` line: the keys bound, the comfort settings, the
// captions shown, whether the on-screen controls are hidden, the intro clip's playback, and the
// focused control of a dialog.
#include "frontend/Captions.h"
#include "frontend/ComfortSettings.h"
#include "frontend/ControlsMenu.h"
#include "frontend/DesktopControls.h"
#include "frontend/DialogKeys.h"
#include "frontend/KeyBindings.h"
#include "frontend/VideoPlayer.h"
#include "platform/app/Console.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace nyx {

NYX_STATE_PROVIDER(45, "desktop", [](Json& root) {
    Json j = Json::object();
    Json keys = Json::object();
    for (const auto& a : KeyBindings::All())
        keys[a.name] = KeyBindings::Key(a.action);
    j["keys"] = keys;
    j["invertLook"] = ComfortSettings::invertLook();
    j["mouseSens"] = ComfortSettings::mouseSens();
    j["controlsSize"] = ComfortSettings::controlsSize();
    j["controlsOpacity"] = ComfortSettings::controlsOpacity();
    j["hideTouchControls"] = ComfortSettings::hideTouchControls();
    j["vibration"] = ComfortSettings::vibration();
    j["captionsOn"] = ComfortSettings::captions();
    if (auto* c = FindObjectOfType<Captions>()) j["captions"] = c->lines();
    if (auto* d = FindObjectOfType<DesktopControls>()) j["touchControlsHidden"] = d->touchControlsHidden();
    if (auto* m = FindObjectOfType<ControlsMenu>())
        j["waitingForKey"] = m->waiting() ? Json(KeyBindings::Info(*m->waiting()).name) : Json(nullptr);
    if (auto* k = FindObjectOfType<DialogKeys>())
        j["focused"] = k->focusedButton() ? Json(k->focusedButton()->gameObject()->name) : Json(nullptr);
    if (auto* intro = FindObjectOfType<VideoPlayer>(); intro && intro->vp)
        j["video"] = {{"frames", intro->vp->framesShown()},
                      {"size", {intro->vp->width(), intro->vp->height()}},
                      {"time", intro->vp->time()}};
    root["desktop"] = j;
});

}  // namespace nyx
