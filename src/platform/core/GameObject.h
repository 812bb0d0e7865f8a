/*
 * Owns a node's components and finds them by type on the node itself, down through its children or
 * up through its parents. Parent and child links live in Transform, so the searches step from
 * transform to transform and back to the object. Downward searches leave out inactive branches
 * unless told otherwise. The object's own switch and its state combined with its ancestors are
 * kept apart, so a child regains its own setting when the parent is switched on again.
 */
#pragma once
// GameObject: a node of the scene tree with a name, tag, layer, active flag, transform and components.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace nyx {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // Components are uniquely owned and point back to their object, so a copy could not share
    // them.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    Scene* scene() const { return scene_; }
    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T>
    T* GetComponent() const {
        // The transform is returned from its cached pointer, without a search or a check for
        // queued destruction.
        if constexpr (std::is_same_v<T, Transform>) {
            return transform_;
        } else {
            for (auto& c : components_)
                if (auto* p = ComponentAs<T>(c.get()); p && !c->destroyQueued_) return p;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        // Unlike GetComponent, this also returns components that are queued for destruction.
        for (auto& c : components_)
            if (auto* p = ComponentAs<T>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive start object ends the search at once, even if it holds a match itself.
        // Otherwise the search is depth first, with the object before its children.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* p = GetComponent<T>()) return p;
        for (Transform* ch : transform_->children())
            if (T* p = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts with this object and takes no account of active flags on the way up.
        for (const GameObject* g = this; g;
             g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
            if (T* p = g->GetComponent<T>()) return p;
        return nullptr;
    }
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        // T cannot be deduced from the argument, so this call resolves to the non-template
        // overload, which takes ownership.
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyQueued() const { return destroyQueued_; }

private:
    friend class Scene;
    friend class Transform;
    friend Component* FindComponentWhere(GameObject& go, bool (*is)(Component&));
    explicit GameObject(Scene* scene, std::string name);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Recursion appends to one shared vector, giving parents before their children.
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* p = ComponentAs<T>(c.get())) out.push_back(p);
        for (Transform* ch : transform_->children())
            ch->gameObject()->CollectInChildren(out, includeInactive);
    }
    void RefreshActive(bool parentActive);

    Scene* scene_;
    // Not an owner. SetActive and the tree searches use it unchecked, so it must be set before
    // they run.
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    // Caches activeSelf_ combined with the ancestors' state; RefreshActive must run whenever
    // either changes.
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

// Defined here because it needs the complete GameObject; a component not yet attached gets null.
template <class T>
T* Component::GetComponent() const {
    return go_ ? go_->GetComponent<T>() : nullptr;
}

}  // namespace nyx
