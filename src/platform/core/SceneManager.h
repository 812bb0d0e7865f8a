#pragma once
// Scene loading by name or build index. A load replaces the whole scene at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace nyx {

class Engine;

class SceneManager {
public:
    /// Builds a scene in code; returns false with `error` set when it cannot.
    using Builder = std::function<bool(Scene&, std::string& error)>;
    /// Loads a scene file into `scene`; returns false with `error` (file, node, field) on failure.
    using FileLoader = std::function<bool(Scene&, const std::string& path, std::string& error)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    /// The scenes of the build, by index ("MainMenu" is 0).
    static const std::vector<std::string>& BuildList();
    static void RegisterBuilder(const std::string& name, Builder b);
    static void SetFileLoader(FileLoader loader);
    static bool HasSource(const std::string& name);
    /// Path of the scene file for `name` (may not exist).
    static std::string ScenePath(const std::string& name);

    // Game-facing calls: the load happens at the end of the frame.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static Scene& Active();

    /// Replaces the active scene now (the loops use it for the first scene). Returns false with
    /// `error` set when the scene cannot be built; the previous scene then stays.
    bool LoadNow(const std::string& name, std::string& error);
    /// Carries out a load requested during the frame.
    void ProcessPending();
    bool hasPending() const { return !pending_.empty(); }
    Scene& active() { return *active_; }
    const std::string& lastError() const { return lastError_; }

private:
    Engine& engine_;
    std::unique_ptr<Scene> active_;
    std::string pending_;
    std::string lastError_;
};

// Free helpers for game code; they act on the active scene.
inline GameObject* Find(std::string_view name) {
    return SceneManager::Active().Find(name);
}
inline GameObject* FindWithTag(const std::string& tag) {
    return SceneManager::Active().FindWithTag(tag);
}
inline std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
    return SceneManager::Active().FindGameObjectsWithTag(tag);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return SceneManager::Active().FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return SceneManager::Active().FindObjectOfType<T>(includeInactive);
}
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return SceneManager::Active().Instantiate(original, parent);
}
inline GameObject* Instantiate(const GameObject& original, Vector3 pos, Quaternion rot,
                               Transform* parent = nullptr) {
    return SceneManager::Active().Instantiate(original, pos, rot, parent);
}
inline void Destroy(GameObject* go) {
    if (go) SceneManager::Active().Destroy(go);
}
inline void Destroy(Component* c) {
    if (c) SceneManager::Active().Destroy(c);
}

}  // namespace nyx
