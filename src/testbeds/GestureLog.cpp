/*
 * While enabled, holds one subscription per kit event, each bound to a fixed name, and turns every
 * call into an entry stamped with the game time. Record keeps the full history but shows only its
 * tail. The state provider reads that history together with the live gesture flags, tilt and
 * camera. OnEnable and OnDisable have to alternate, because the tokens stored by the first are
 * what the second needs to detach the callbacks.
 */
#include "testbeds/GestureLog.h"

#include <cstdio>

#include "gestures/PrespectZoomAndPan.h"
#include "gestures/RacingTouchControl.h"
#include "gestures/SwipeEvents.h"
#include "gestures/SwipeManager.h"
#include "gestures/TiltController.h"
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace nyx {

NYX_REGISTER_COMPONENT(GestureLog);

namespace {

struct NamedEvent {
    const char* name;
    ClassEvent* event;
};

// Built on the first call and kept for the process. The events belong to the classes, not to
// instances, so no gesture component has to exist when the log subscribes.
const std::vector<NamedEvent>& KitEvents() {
    static const std::vector<NamedEvent> events = {
        {"OnSingleTap", &SwipeManager::OnSingleTap},
        {"OnDoubleTap", &SwipeManager::OnDoubleTap},
        {"OnTripleTap", &SwipeManager::OnTripleTap},
        {"OnLongTap", &SwipeManager::OnLongTap},
        {"OnSwipeUp", &SwipeEvents::OnSwipeUp},
        {"OnSwipeUpRight", &SwipeEvents::OnSwipeUpRight},
        {"OnSwipeRight", &SwipeEvents::OnSwipeRight},
        {"OnSwipeDownRight", &SwipeEvents::OnSwipeDownRight},
        {"OnSwipeDown", &SwipeEvents::OnSwipeDown},
        {"OnSwipeDownLeft", &SwipeEvents::OnSwipeDownLeft},
        {"OnSwipeLeft", &SwipeEvents::OnSwipeLeft},
        {"OnSwipeUpLeft", &SwipeEvents::OnSwipeUpLeft},
        {"OnTouchLeft", &RacingTouchControl::OnTouchLeft},
        {"OnTouchRight", &RacingTouchControl::OnTouchRight},
        {"OnDoubleFingerTouch", &RacingTouchControl::OnDoubleFingerTouch},
    };
    return events;
}

// A format may use fewer than three values, since printf ignores surplus arguments. Output is cut
// at 95 characters plus the terminator.
std::string Format(const char* fmt, double a, double b = 0, double c = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

}  // namespace

void GestureLog::OnEnable() {
    for (const NamedEvent& e : KitEvents()) {
        // The callback copies this pointer; it refers to a string literal, so it stays valid for
        // as long as the subscription lasts.
        const char* name = e.name;
        subscriptions_.emplace_back(e.event, e.event->Subscribe([this, name] { Record(name); }));
    }
}

// The callbacks capture this log, so they must be detached before it goes away. Emptying the list
// makes a second call harmless, which OnDestroy relies on after an ordinary disable.
void GestureLog::OnDisable() {
    for (auto& [event, token] : subscriptions_)
        event->Unsubscribe(token);
    subscriptions_.clear();
}

void GestureLog::Record(const char* event) {
    entries_.push_back({event, Time::time()});
    // The entry is already stored, so the state output lists it even when there is no text to draw
    // on.
    if (!logText) return;
    std::string lines;
    // Index of the oldest entry shown: with 20 entries and 8 visible lines it is 12, so entries 12
    // to 19 appear; with 5 entries it is 0 and all appear.
    const size_t first = entries_.size() > static_cast<size_t>(visibleLines)
                             ? entries_.size() - static_cast<size_t>(std::max(visibleLines, 0))
                             : 0;
    for (size_t i = first; i < entries_.size(); ++i)
        lines += Format("%7.2f  ", entries_[i].time) + entries_[i].event + "\n";
    logText->text = lines;
}

void GestureLog::Update() {
    if (tiltText && tilt) {
        Vector3 g = tilt->GetTilt();
        tiltText->text = Format("tilt  %+.2f  %+.2f  %+.2f", g.x, g.y, g.z);
    }
}

// The testbed's part of the `state` line.
NYX_STATE_PROVIDER(80, "gestures", [](Json& root) {
    Scene& scene = SceneManager::Active();
    GestureLog* log = scene.FindObjectOfType<GestureLog>();
    if (!log) return;
    Json g;
    Json events = Json::array();
    for (const auto& e : log->entries())
        events.push_back({{"event", e.event}, {"time", e.time}});
    g["events"] = events;
    // These keys exist only when the scene has a SwipeManager, so a reader of the state has to
    // accept their absence; the tilt and camera keys below depend on their objects likewise.
    if (SwipeManager* m = scene.FindObjectOfType<SwipeManager>()) {
        g["swipeUp"] = m->swipeUp;
        g["swipeUpRight"] = m->swipeUpRight;
        g["swipeRight"] = m->swipeRight;
        g["swipeDownRight"] = m->swipeDownRight;
        g["swipeDown"] = m->swipeDown;
        // The key repeats the field's spelling with its small d, unlike its neighbours.
        g["swipedownLeft"] = m->swipedownLeft;
        g["swipeLeft"] = m->swipeLeft;
        g["swipeUpLeft"] = m->swipeUpLeft;
        g["canTap"] = m->canTap;
        g["canDoubleTap"] = m->canDoubleTap;
        g["canTripleTap"] = m->canTripleTap;
    }
    if (TiltController* t = scene.FindObjectOfType<TiltController>()) {
        Vector3 v = t->GetTilt();
        g["tilt"] = Json::array({v.x, v.y, v.z});
    }
    if (Camera* c = Camera::main()) {
        g["fieldOfView"] = c->fieldOfView;
        Vector3 p = c->transform()->position();
        g["cameraPosition"] = ToJson(p.x, p.y, p.z);
    }
    root["gestures"] = g;
});

}  // namespace nyx
