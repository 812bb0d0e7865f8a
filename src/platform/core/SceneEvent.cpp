/*
 * Delivers a scene event by operation name, looking up each target when its turn comes and logging
 * a warning instead of stopping when one cannot be served.
 */
#include "platform/core/SceneEvent.h"

#include "platform/core/Log.h"

namespace nyx {

void SceneEvent::Invoke() const {
    // Copy: a listener may change the list (or destroy its owner).
    auto copy = listeners;
    for (auto& l : copy) {
        GameObject* go = l.target.get();
        if (!go) {
            Log::Warning("scene event: the object of listener \"" + l.method + "\" no longer exists");
            continue;
        }
        bool done = false;
        for (auto& c : go->components())
            if (c->CallMethod(l.method)) {
                done = true;
                // Leaving here also avoids walking the component list further after an operation
                // that may have changed it.
                break;
            }
        if (!done)
            Log::Warning("scene event: no component of \"" + go->name + "\" has an operation \"" + l.method +
                         "\"");
    }
}

}  // namespace nyx
