/*
 * Holds the active scene and swaps it for another made from a scene file or a registered builder.
 * LoadScene merely records a name; ProcessPending later hands it to LoadNow, which builds the new
 * scene aside and replaces the active one once that succeeds. Builders and the file loader are
 * shared by the whole program, while the pending name belongs to the engine's manager.
 */
#include "platform/core/SceneManager.h"

#include <map>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace nyx {

namespace {
std::map<std::string, SceneManager::Builder>& builders() {
    // Created on first use, so a registration made during static initialisation elsewhere finds
    // the map ready.
    static std::map<std::string, SceneManager::Builder> b;
    return b;
}
SceneManager::FileLoader& fileLoader() {
    static SceneManager::FileLoader f;
    return f;
}
}  // namespace

SceneManager::SceneManager(Engine& engine) : engine_(engine), active_(std::make_unique<Scene>("", -1)) {}

SceneManager::~SceneManager() {
    if (active_) {
        engine_.NotifySceneUnloading(*active_);
        active_.reset();
    }
}

const std::vector<std::string>& SceneManager::BuildList() {
    static const std::vector<std::string> list{"MainMenu", "Loading", "Level1"};
    return list;
}

void SceneManager::RegisterBuilder(const std::string& name, Builder b) {
    builders()[name] = std::move(b);
}
void SceneManager::SetFileLoader(FileLoader loader) {
    fileLoader() = std::move(loader);
}

std::string SceneManager::ScenePath(const std::string& name) {
    return Assets::Root() + "/scenes/" + name + ".gltf";
}

bool SceneManager::HasSource(const std::string& name) {
    return (fileLoader() && Files::Exists(ScenePath(name))) || builders().count(name) != 0;
}

void SceneManager::LoadScene(const std::string& name) {
    // A second request before the load replaces the first.
    Engine::Get().scenes().pending_ = name;
}

void SceneManager::LoadScene(int buildIndex) {
    const auto& list = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(list[static_cast<size_t>(buildIndex)]);
}

Scene& SceneManager::Active() {
    return Engine::Get().scenes().active();
}

bool SceneManager::LoadNow(const std::string& name, std::string& error) {
    int index = -1;
    const auto& list = BuildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) index = static_cast<int>(i);

    auto scene = std::make_unique<Scene>(name, index);
    scene->BeginLoad();
    std::string path = ScenePath(name);
    bool ok;
    // A scene file wins over a builder of the same name; with no loader set, files are passed
    // over.
    if (fileLoader() && Files::Exists(path)) {
        ok = fileLoader()(*scene, path, error);
    } else if (auto it = builders().find(name); it != builders().end()) {
        ok = it->second(*scene, error);
    } else {
        error = "no scene named \"" + name + "\" (looked for " + path + ")";
        ok = false;
    }
    if (!ok) {
        lastError_ = error;
        Log::Error("scene " + name + " not started: " + error);
        return false;
    }
    // The old scene must still exist while its unloading is announced.
    engine_.NotifySceneUnloading(*active_);
    active_.reset();
    active_ = std::move(scene);
    engine_.NotifySceneCreated(*active_);
    // Ended with active_ already set, so creation steps that look up the active scene find the new
    // one.
    active_->EndLoad();
    engine_.NotifySceneLoaded(*active_);
    lastError_.clear();
    return true;
}

void SceneManager::ProcessPending() {
    if (pending_.empty()) return;
    std::string name = std::move(pending_);
    // Cleared before the load, so a LoadScene call made while the new scene starts is kept for the
    // next pass.
    pending_.clear();
    std::string error;
    LoadNow(name, error);
}

}  // namespace nyx
