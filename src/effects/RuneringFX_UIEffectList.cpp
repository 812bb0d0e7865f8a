/*
 * Keeps an index into the template list and a copy of that template in the scene. CallMethod
 * parses a bound string into a call, and ChangeCurrent moves the index, clears the old copies and
 * makes the new one.
 */
#include "effects/RuneringFX_UIEffectList.h"

#include <charconv>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RuneringFX_UIEffectList);

void RuneringFX_UIEffectList::ChangeCurrent(int delta) {
    if (effectTemplates.empty()) {
        Log::Warning("RuneringFX_UIEffectList on \"" + gameObject()->name +
                     "\": no effect templates to show");
        return;
    }
    int last = static_cast<int>(effectTemplates.size()) - 1;
    currentNomber += delta;
    // Wraps to the end itself, not by remainder: at index 3 of 4 templates, a step of 2 gives 0,
    // not 1.
    if (currentNomber > last)
        currentNomber = 0;
    else if (currentNomber < 0)
        currentNomber = last;
    if (currentInstance) {
        Destroy(currentInstance.get());
        RemoveClones();
    }
    currentInstance.reset();
    const Ref<GameObject>& tmpl = effectTemplates[static_cast<size_t>(currentNomber)];
    // An empty slot still becomes the current index, with nothing shown.
    if (!tmpl) return;
    GameObject* copy = Instantiate(*tmpl);
    // RemoveClones finds the copies by this suffix.
    copy->name += "(Clone)";
    currentInstance = copy;
}

void RuneringFX_UIEffectList::RemoveClones() {
    std::vector<GameObject*> clones;
    // Collected first, so that Destroy is not called while the scene's list is being walked.
    for (const auto& go : SceneManager::Active().objects())
        if (go->name.find("(Clone)") != std::string::npos) clones.push_back(go.get());
    for (GameObject* go : clones)
        Destroy(go);
}

bool RuneringFX_UIEffectList::CallMethod(std::string_view name) {
    if (name == "RemoveClones") {
        RemoveClones();
        return true;
    }
    constexpr std::string_view kChange = "ChangeCurrent(";
    // The prefix test comes first: once it matches, name is not empty and back() is valid.
    if (name.substr(0, kChange.size()) != kChange || name.back() != ')') return false;
    std::string_view arg = name.substr(kChange.size(), name.size() - kChange.size() - 1);
    // from_chars does not accept a leading plus sign.
    if (!arg.empty() && arg.front() == '+') arg.remove_prefix(1);
    int delta = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), delta);
    // Text left over is refused too: "2x" parses as 2 but stops before the end.
    if (ec != std::errc() || end != arg.data() + arg.size()) return false;
    ChangeCurrent(delta);
    return true;
}

}  // namespace nyx
