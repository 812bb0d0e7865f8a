#include "platform/ui/EventSystem.h"

#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace nyx {

namespace {
constexpr int kMouseFinger = -1;  // the mouse when it is not turned into touches
}

EventSystem* EventSystem::current() {
    Engine* e = Engine::Current();
    return e ? e->module<EventSystem>() : nullptr;
}

void EventSystem::Refresh() {
    if (builtFrame_ == Time::frameCount()) return;
    builtFrame_ = Time::frameCount();
    nodes_ = UiLayout::Build(SceneManager::Active(), Screen::width(), Screen::height());
}

PointerHandler* EventSystem::Live(const Press& p) const {
    Component* c = p.handler.get();
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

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
        if (!Input::simulateTouchWithMouse) {
            if (Input::GetMouseButtonDown(0))
                PointerDown(kMouseFinger, m);
            else if (Input::GetMouseButton(0))
                PointerMove(kMouseFinger, m);
            if (Input::GetMouseButtonUp(0)) PointerUp(kMouseFinger, m);
        }
        if (!presses_.count(kMouseFinger)) fingers_[kMouseFinger] = m;  // hovering
    }
}

void EventSystem::OnSceneUnloading(Scene&) {
    presses_.clear();
    fingers_.clear();
    selected_ = nullptr;
    nodes_.clear();
    builtFrame_ = ~0ull;
}

void EventSystem::PointerDown(int fingerId, Vector2 position) {
    Refresh();
    fingers_[fingerId] = position;
    UiHit hit = UiLayout::HitTest(nodes_, position);
    if (!hit.node) {
        selected_ = nullptr;  // a press on nothing clears the selection
        return;
    }
    if (!hit.handler || !hit.handlerInteractable) return;
    PointerEvent e{fingerId, position, {}, position};
    Press p;
    p.handler = dynamic_cast<Component*>(hit.handler);
    p.pressPosition = p.lastPosition = position;
    presses_[fingerId] = p;
    if (dynamic_cast<Selectable*>(hit.handler)) selected_ = hit.handlerObject;
    hit.handler->OnPointerDown(e);
}

void EventSystem::PointerMove(int fingerId, Vector2 position) {
    fingers_[fingerId] = position;
    auto it = presses_.find(fingerId);
    if (it == presses_.end()) return;
    Press& p = it->second;
    PointerEvent e{fingerId, position, position - p.lastPosition, p.pressPosition};
    p.lastPosition = position;
    if (PointerHandler* h = Live(p)) h->OnDrag(e);
}

void EventSystem::PointerUp(int fingerId, Vector2 position, bool canceled) {
    fingers_.erase(fingerId);
    auto it = presses_.find(fingerId);
    if (it == presses_.end()) return;
    Press p = it->second;
    presses_.erase(it);
    PointerHandler* h = Live(p);
    if (!h) return;
    PointerEvent e{fingerId, position, position - p.lastPosition, p.pressPosition};
    h->OnPointerUp(e);
    if (canceled) return;
    Refresh();
    UiHit hit = UiLayout::HitTest(nodes_, position);
    if (hit.handler == h && hit.handlerInteractable && Live(p) == h) h->OnPointerClick(e);
}

bool EventSystem::PressObject(GameObject* go, int fingerId) {
    GameObject* owner = nullptr;
    PointerHandler* h = go ? UiLayout::HandlerFor(go, &owner) : nullptr;
    if (!h || !UiLayout::Accepts(h)) return false;
    Vector2 at = fingers_.count(fingerId) ? fingers_[fingerId] : Vector2{};
    if (auto* rt = owner->GetComponent<RectTransform>()) at = rt->ScreenRect().center();
    fingers_[fingerId] = at;
    Press p;
    p.handler = dynamic_cast<Component*>(h);
    p.pressPosition = p.lastPosition = at;
    presses_[fingerId] = p;
    if (dynamic_cast<Selectable*>(h)) selected_ = owner;
    h->OnPointerDown(PointerEvent{fingerId, at, {}, at});
    return true;
}

bool EventSystem::ReleaseObject(GameObject* go, int fingerId, bool click) {
    GameObject* owner = nullptr;
    PointerHandler* h = go ? UiLayout::HandlerFor(go, &owner) : nullptr;
    if (!h) return false;
    auto it = presses_.find(fingerId);
    Vector2 at = it != presses_.end() ? it->second.lastPosition : Vector2{};
    Vector2 from = it != presses_.end() ? it->second.pressPosition : at;
    if (it != presses_.end()) presses_.erase(it);
    fingers_.erase(fingerId);
    PointerEvent e{fingerId, at, {}, from};
    h->OnPointerUp(e);
    if (click && UiLayout::Accepts(h)) h->OnPointerClick(e);
    return true;
}

std::vector<int> EventSystem::pressingFingers() const {
    std::vector<int> out;
    for (auto& [id, p] : presses_)
        if (Live(p)) out.push_back(id);
    return out;
}

bool EventSystem::IsOverControl(Vector2 p) const {
    const_cast<EventSystem*>(this)->Refresh();
    return UiLayout::HitTest(nodes_, p).node != nullptr;
}

bool EventSystem::IsPointerOverControl(int fingerId) const {
    if (presses_.count(fingerId)) return true;
    auto it = fingers_.find(fingerId);
    return it != fingers_.end() && IsOverControl(it->second);
}

bool EventSystem::IsPointerOverControl() const {
    for (auto& [id, pos] : fingers_)
        if (IsPointerOverControl(id)) return true;
    return false;
}

namespace {
const bool kRegistered = [] {
    EngineModules::Register("ui-events", 20, [](Engine& e) { return std::make_unique<EventSystem>(e); });
    return true;
}();
}  // namespace

}  // namespace nyx
