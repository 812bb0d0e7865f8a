#pragma once
// A scene event: a list of parameterless listeners configured in the scene content. Raising it
// calls each listener in list order. A listener names an object and an operation; the first
// component of that object that has the operation runs it.
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace nyx {

struct SceneEventListener {
    Ref<GameObject> target;
    std::string method;
};

class SceneEvent {
public:
    std::vector<SceneEventListener> listeners;

    void AddListener(GameObject* target, std::string method) {
        listeners.push_back({target, std::move(method)});
    }
    /// Calls every listener in order; a listener whose object is gone or has no such operation is
    /// skipped with a warning.
    void Invoke() const;
    bool empty() const { return listeners.empty(); }
};

}  // namespace nyx
