/*
 * Switches components on and off with paired OnEnable and OnDisable calls, and hands their
 * routines and delayed calls to the Engine with the component as owner. Those forwards need an
 * existing Engine, since Engine::Get throws without one. A separate name-to-factory table creates
 * components by type name.
 */
#include "platform/core/Component.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace nyx {

Transform* Component::transform() const {
    return go_ ? go_->transform() : nullptr;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (on) Scene::NoteActivation();
    // The new flag is kept even when no callback may run: without an object, before waking, under
    // an inactive object or while the scene loads.
    if (!go_ || !awoken_ || !go_->activeInHierarchy() || (go_->scene() && go_->scene()->loading())) return;
    if (on && !enabledCalled_) {
        // Set before the callback, so that if OnEnable calls SetEnabled(false), the nested call
        // finds it true and still delivers OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && go_ && go_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    return Engine::Get().routines().Start(this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    Engine::Get().routines().Stop(id);
}
void Component::StopAllRoutines() {
    Engine::Get().routines().StopAll(this);
}

void Component::Invoke(const std::string& method, float delaySeconds) {
    // The name is resolved only when the delay is over, so an unknown one shows up as a warning
    // then. The engine skips calls whose owner's alive flag has cleared, which keeps the captured
    // pointer from being used after destruction.
    Engine::Get().Invoke(this, method, delaySeconds, [this, method] {
        if (!CallMethod(method))
            Log::Warning(std::string("Invoke: ") + typeName() + " has no operation named \"" + method + "\"");
    });
}
void Component::Invoke(const std::string& name, float delaySeconds, std::function<void()> fn) {
    Engine::Get().Invoke(this, name, delaySeconds, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) {
    Engine::Get().CancelInvoke(this, &name);
}
void Component::CancelInvoke() {
    Engine::Get().CancelInvoke(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Get().IsInvoking(this, name);
}

namespace {
std::map<std::string, ComponentRegistry::Factory>& registry() {
    // Built on first use, because registrars in other source files run during static
    // initialisation, in no fixed order between files.
    static std::map<std::string, ComponentRegistry::Factory> r;
    return r;
}
}  // namespace

void ComponentRegistry::Register(const std::string& name, Factory f) {
    registry()[name] = std::move(f);
}
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second();
}
bool ComponentRegistry::Has(const std::string& name) {
    return registry().count(name) != 0;
}
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : registry())
        out.push_back(k);
    return out;
}

}  // namespace nyx
