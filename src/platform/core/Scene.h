#pragma once
// Scene: the tree of objects of one loaded scene, with the engine's per-frame passes over it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace nyx {

class Scene {
public:
    explicit Scene(std::string name = "", int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    /// Active object by name, or by a path "A/B/C" from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    /// Any object (also switched off) by name or path.
    GameObject* FindIncludingInactive(std::string_view nameOrPath) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : objects_) {
            if (go->destroyQueued_ || (!includeInactive && !go->activeInHierarchy())) continue;
            for (auto& c : go->components_)
                if (auto* p = ComponentAs<T>(c.get())) out.push_back(p);
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : objects_) {
            if (go->destroyQueued_ || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* p = go->GetComponent<T>()) return p;
        }
        return nullptr;
    }
    std::vector<GameObject*> roots() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    /// Copies a template (its whole subtree, components and fields). References that point inside
    /// the template are pointed at the matching parts of the copy.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

    /// Destruction happens at the end of the frame.
    void Destroy(GameObject* go);
    void Destroy(Component* c);

    // While loading, creation steps wait until the whole scene is built and its fields are set.
    void BeginLoad() { loading_ = true; }
    void EndLoad();
    /// A component may have become ready to start (switched on, woken, its object switched on).
    static void NoteActivation();
    bool loading() const { return loading_; }
    /// Changes whenever a component joins or leaves the scene.
    std::uint64_t componentsVersion() const { return componentsVersion_; }

    // Engine passes.
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();
    void DestroyAll();

    std::size_t componentCount() const { return behaviours_.size(); }

private:
    friend class GameObject;
    friend class Component;
    void OnComponentAdded(Component* c);
    void ActivateComponent(Component* c);  // creation step and switch-on, where due
    void QueueDestroy(GameObject* go);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CompactBehaviours();

    std::string name_;
    int buildIndex_;
    bool loading_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;    // creation order; null entries are removed components
    std::vector<Component*> pendingStart_;  // not started yet, creation order
    std::vector<Component*> parked_;        // not started, not ready to (off or asleep), creation order
    std::uint64_t parkedEpoch_ = 0;
    std::vector<Component*> updaters_;      // override Update, creation order
    std::vector<Component*> lateUpdaters_;  // override LateUpdate, creation order
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::uint64_t nextOrder_ = 1;
    bool needsCompact_ = false;
    std::uint64_t componentsVersion_ = 0;
};

}  // namespace nyx
