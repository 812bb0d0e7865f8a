/*
 * Attaches components to their object and passes changes of the active state down the tree. A new
 * component is owned first and then announced to the scene. A changed flag is combined with the
 * parent's state, and the walk goes on into the children only where the combined result changes.
 * While the scene is loading, or without a scene, only the flags change and no component is told.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace nyx {

namespace {
// An object handle points at the object itself, a transform handle at the object's transform.
const bool kObjectTargets = [] {
    // Each entry pairs the way from an object to the handle's target with the way back. The casts
    // are unchecked, so the Object passed in must really be of the registered type.
    RegisterRefTarget(&detail::kRefKey<GameObject>,
                      RefTarget{typeid(GameObject).name(), [](GameObject& go) -> Object* { return &go; },
                                [](Object& o) { return &static_cast<GameObject&>(o); }});
    RegisterRefTarget(&detail::kRefKey<Transform>,
                      RefTarget{typeid(Transform).name(),
                                [](GameObject& go) -> Object* { return go.GetComponent<Transform>(); },
                                [](Object& o) { return static_cast<Transform&>(o).gameObject(); }});
    return true;
}();
}  // namespace
NYX_REF_TARGET(Component);

// Returns the first match in the order of attachment, or null; components queued for destruction
// are passed over.
Component* FindComponentWhere(GameObject& go, bool (*is)(Component&)) {
    for (auto& c : go.components_)
        if (!c->destroyQueued_ && is(*c)) return c.get();
    return nullptr;
}

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {}

GameObject::~GameObject() {
    // Components go in reverse order; the transform (first) goes last.
    while (!components_.empty())
        components_.pop_back();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before the scene is told, so the scene can already reach the object through
    // the component.
    raw->go_ = this;
    components_.push_back(std::move(c));
    if (scene_) scene_->OnComponentAdded(raw);
    return raw;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) sets
    // activeSelf_ but the combined state stays false, so nothing is activated yet.
    Transform* p = transform_->parent();
    RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Children depend on this object only through the combined state, so the whole branch can be
    // skipped when it stays the same.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    bool live = scene_ && !scene_->loading();
    if (live) {
        // Walks by index and reads the size each time, because a callback may add components and
        // invalidate iterators.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (now) {
                scene_->ActivateComponent(c);
            } else {
                if (c->enabledCalled_) {
                    // Cleared before the call, so a nested deactivation does not run OnDisable
                    // twice.
                    c->enabledCalled_ = false;
                    c->OnDisable();
                }
                // Routines stop even if the component was never marked as enabled.
                if (Engine* e = Engine::Current()) e->routines().StopAll(c);
            }
        }
    }
    // Children may be re-parented while we walk them; walk a copy.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* ch : kids)
        ch->gameObject()->RefreshActive(activeInHierarchy_);
}

}  // namespace nyx
