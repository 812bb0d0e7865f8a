/*
 * Turns the frame's touches and mouse state into calls on the PointerHandler components of
 * interface elements. PointerDown hit-tests the layout and stores a Press for the finger; moves
 * and the release then go to that Press wherever the finger is, and a click follows only if the
 * release hits the same object. PressObject and ReleaseObject change the same per-finger maps
 * without a hit test. A Press holds Refs, which Live turns into usable pointers just before events
 * are sent. Hit tests share a node list that Refresh builds at most once per frame unless it has
 * been invalidated.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace nyx {

namespace {
// Negative to keep it apart from touch fingers, which IsMouseOverControl recognises by an id of 0
// or more.
constexpr int kMouseFinger = -1;  // the mouse when it is not turned into touches
}

EventSystem* EventSystem::current() {
    Engine* e = Engine::Current();
    return e ? e->module<EventSystem>() : nullptr;
}

void EventSystem::Refresh() {
    // Setting builtFrame_ to ~0ull, a count no real frame reaches, forces the next call to
    // rebuild.
    if (builtFrame_ == Time::frameCount()) return;
    builtFrame_ = Time::frameCount();
    nodes_ = UiLayout::Build(SceneManager::Active(), Screen::width(), Screen::height());
}

// Skips components whose Ref no longer resolves. Component and PointerHandler are separate bases
// of one object, so the dynamic_cast crosses between them through the concrete type.
std::vector<PointerHandler*> EventSystem::Live(const Press& p) {
    std::vector<PointerHandler*> out;
    for (const Ref<Component>& r : p.handlers)
        if (Component* c = r.get())
            if (auto* h = dynamic_cast<PointerHandler*>(c)) out.push_back(h);
    return out;
}

EventSystem::Press EventSystem::MakePress(GameObject* owner, Vector2 at) {
    Press p;
    p.owner = owner;
    // Handlers that do not accept events now are left out for the whole press, even if they would
    // accept later: moves and the release go only to those recorded here.
    for (PointerHandler* h : UiLayout::HandlersOn(owner))
        if (UiLayout::Accepts(h)) p.handlers.emplace_back(dynamic_cast<Component*>(h));
    p.pressPosition = p.lastPosition = at;
    return p;
}

namespace {
// Decides whether a press moves the selection: an object with only an EventTrigger, for example,
// receives the events but does not become selected.
bool HasSelectable(const std::vector<PointerHandler*>& hs) {
    for (PointerHandler* h : hs)
        if (dynamic_cast<Selectable*>(h)) return true;
    return false;
}
}  // namespace

void EventSystem::Input() {
    builtFrame_ = ~0ull;  // the scene changed since the last frame
    for (const Touch& t : Input::touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                PointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                PointerMove(t.fingerId, t.position);
                break;
            case TouchPhase::Stationary:
                // Only the position is recorded; a finger at rest sends no OnDrag.
                fingers_[t.fingerId] = t.position;
                break;
            case TouchPhase::Ended:
                PointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                PointerUp(t.fingerId, t.position, true);
                break;
        }
    }
    if (Input::mousePresent()) {
        Vector2 m{Input::mousePosition().x, Input::mousePosition().y};
        // When the mouse is turned into touches its presses already arrive in the loop above, and
        // reading the buttons here too would send them twice.
        if (!Input::simulateTouchWithMouse) {
            if (Input::GetMouseButtonDown(0))
                PointerDown(kMouseFinger, m);
            else if (Input::GetMouseButton(0))
                PointerMove(kMouseFinger, m);
            // Tested apart from the down and move branches, so a press and release within one
            // frame delivers both.
            if (Input::GetMouseButtonUp(0)) PointerUp(kMouseFinger, m);
        }
        // Comes after PointerUp, which erases the entry, so the mouse is known as hovering again
        // in the frame its button lifts.
        if (!presses_.count(kMouseFinger)) fingers_[kMouseFinger] = m;  // hovering
    }
}

// Presses are dropped without OnPointerUp. The node list goes as well, since it was built from a
// scene that may be the one unloading.
void EventSystem::OnSceneUnloading(Scene&) {
    presses_.clear();
    fingers_.clear();
    downOnInterface_.clear();
    selected_ = nullptr;
    nodes_.clear();
    builtFrame_ = ~0ull;
}

void EventSystem::PointerDown(int fingerId, Vector2 position) {
    Refresh();
    fingers_[fingerId] = position;
    UiHit hit = UiLayout::HitTest(nodes_, position);
    // Recorded before the handler checks: an element that stops the ray counts as interface even
    // if nothing on it takes the press.
    downOnInterface_[fingerId] = hit.node != nullptr;
    if (!hit.node) {
        selected_ = nullptr;  // a press on nothing clears the selection
        return;
    }
    if (!hit.handler || !hit.handlerInteractable) return;
    Press p = MakePress(hit.handlerObject, position);
    if (p.handlers.empty()) return;
    // Stored before the callbacks, so a handler that asks for the pressing fingers already finds
    // this one.
    presses_[fingerId] = p;
    std::vector<PointerHandler*> hs = Live(p);
    if (HasSelectable(hs)) selected_ = hit.handlerObject;
    PointerEvent e{fingerId, position, {}, position};
    for (PointerHandler* h : hs)
        h->OnPointerDown(e);
}

void EventSystem::PointerMove(int fingerId, Vector2 position) {
    fingers_[fingerId] = position;
    auto it = presses_.find(fingerId);
    if (it == presses_.end()) return;
    Press& p = it->second;
    // Computed before lastPosition moves on: going from (100, 100) to (110, 100) gives a delta of
    // (10, 0).
    PointerEvent e{fingerId, position, position - p.lastPosition, p.pressPosition};
    p.lastPosition = position;
    for (PointerHandler* h : Live(p))
        h->OnDrag(e);
}

void EventSystem::PointerUp(int fingerId, Vector2 position, bool canceled) {
    fingers_.erase(fingerId);
    downOnInterface_.erase(fingerId);
    auto it = presses_.find(fingerId);
    if (it == presses_.end()) return;
    // Copied and erased first, so handlers see the finger as lifted and may start or end presses
    // without invalidating what is used here.
    Press p = it->second;
    presses_.erase(it);
    PointerEvent e{fingerId, position, position - p.lastPosition, p.pressPosition};
    for (PointerHandler* h : Live(p))
        h->OnPointerUp(e);
    // A cancelled touch still gets OnPointerUp, so a control can end its pressed state, but it
    // never clicks.
    if (canceled) return;
    Refresh();
    UiHit hit = UiLayout::HitTest(nodes_, position);
    // Only the release point matters: a finger that slid off the control and came back still
    // clicks.
    if (!hit.node || hit.handlerObject != p.owner.get() || !hit.handlerInteractable) return;
    // Looked up again because an OnPointerUp above may have removed a handler or made it stop
    // accepting events.
    for (PointerHandler* h : Live(p))
        if (UiLayout::Accepts(h)) h->OnPointerClick(e);
}

bool EventSystem::PressObject(GameObject* go, int fingerId) {
    GameObject* owner = nullptr;
    if (!go || !UiLayout::HandlerFor(go, &owner)) return false;
    Vector2 at = fingers_.count(fingerId) ? fingers_[fingerId] : Vector2{};
    // The press lands at the centre of the control's rectangle. Without a RectTransform it uses
    // the finger's last known position, or (0, 0).
    if (auto* rt = owner->GetComponent<RectTransform>()) at = rt->ScreenRect().center();
    Press p = MakePress(owner, at);
    if (p.handlers.empty()) return false;
    fingers_[fingerId] = at;
    downOnInterface_[fingerId] = true;
    presses_[fingerId] = p;
    std::vector<PointerHandler*> hs = Live(p);
    if (HasSelectable(hs)) selected_ = owner;
    PointerEvent e{fingerId, at, {}, at};
    for (PointerHandler* h : hs)
        h->OnPointerDown(e);
    return true;
}

bool EventSystem::ReleaseObject(GameObject* go, int fingerId, bool click) {
    GameObject* owner = nullptr;
    if (!go || !UiLayout::HandlerFor(go, &owner)) return false;
    auto it = presses_.find(fingerId);
    // With no stored press for this finger one is made on the spot at (0, 0), so the release and
    // click are still delivered.
    Press p = it != presses_.end() ? it->second : MakePress(owner, {});
    if (it != presses_.end()) presses_.erase(it);
    fingers_.erase(fingerId);
    downOnInterface_.erase(fingerId);
    PointerEvent e{fingerId, p.lastPosition, {}, p.pressPosition};
    std::vector<PointerHandler*> hs = Live(p);
    for (PointerHandler* h : hs)
        h->OnPointerUp(e);
    // The caller decides about the click; no position is checked, but each handler must still
    // accept events after its OnPointerUp.
    if (click)
        for (PointerHandler* h : hs)
            if (UiLayout::Accepts(h)) h->OnPointerClick(e);
    return true;
}

std::vector<int> EventSystem::pressingFingers() const {
    std::vector<int> out;
    // A press whose handlers have all gone stays stored until the finger lifts, but is not
    // reported.
    for (auto& [id, p] : presses_)
        if (!Live(p).empty()) out.push_back(id);
    return out;
}

bool EventSystem::IsOverControl(Vector2 p) const {
    // Refresh renews only the cached layout, so the query remains const to callers.
    const_cast<EventSystem*>(this)->Refresh();
    return UiLayout::HitTest(nodes_, p).node != nullptr;
}

// The order matters: a stored press or the record of where the finger went down settles the
// answer, and the current position is tested only when there is neither, as for a hovering mouse.
bool EventSystem::IsPointerOverControl(int fingerId) const {
    if (presses_.count(fingerId)) return true;
    if (auto d = downOnInterface_.find(fingerId); d != downOnInterface_.end()) return d->second;
    auto it = fingers_.find(fingerId);
    return it != fingers_.end() && IsOverControl(it->second);
}

bool EventSystem::IsMouseOverControl() const {
    if (!Input::mousePresent()) return false;
    int finger = Input::mouseFingerId();  // the touch the held button makes, if it makes one
    if (finger >= 0 && downOnInterface_.count(finger)) return IsPointerOverControl(finger);
    if (downOnInterface_.count(kMouseFinger)) return IsPointerOverControl(kMouseFinger);
    Vector3 m = Input::mousePosition();
    return IsOverControl({m.x, m.y});
}

bool EventSystem::IsPointerOverControl() const {
    for (auto& [id, pos] : fingers_)
        if (IsPointerOverControl(id)) return true;
    return false;
}

namespace {
// The flag exists so that its initialiser runs at program start and registers the factory that
// creates this module for an engine.
const bool kRegistered = [] {
    EngineModules::Register("ui-events", 20, [](Engine& e) { return std::make_unique<EventSystem>(e); });
    return true;
}();
}  // namespace

}  // namespace nyx
