/*
 * Keeps the enabled listeners in a static list and picks the transform sound is heard from: the
 * back of the list wins, so switching that one off hands hearing back to the one enabled before
 * it.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace nyx {

NYX_REGISTER_COMPONENT(AudioListener);

namespace {
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> list;  // in the order they were switched on
    return list;
}
}  // namespace

void AudioListener::OnEnable() {
    Enabled().push_back(this);
}

void AudioListener::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Transform* AudioListener::Current() {
    if (!Enabled().empty()) return Enabled().back()->transform();
    // Null when no engine is current or no object carries the tag.
    Engine* e = Engine::Current();
    GameObject* cam = e ? e->scenes().active().FindWithTag("MainCamera") : nullptr;
    return cam ? cam->transform() : nullptr;
}

}  // namespace nyx
