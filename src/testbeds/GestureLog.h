#pragma once
// The gesture testbed's on-screen log: listens to every event of the touch gesture kit and shows
// the last few with the game time they fired at, and the tilt vector.
#include <string>
#include <vector>

#include "platform/core/ClassEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace nyx {

class Text;
class TiltController;

class GestureLog : public Component {
    NYX_COMPONENT(GestureLog)
public:
    Ref<Text> logText;   // the last events, newest at the bottom
    Ref<Text> tiltText;  // the tilt vector
    Ref<TiltController> tilt;
    int visibleLines = 8;

    template <class V>
    void fields(V& v) {
        v("logText", logText);
        v("tiltText", tiltText);
        v("tilt", tilt);
        v("visibleLines", visibleLines);
    }

    struct Entry {
        std::string event;
        float time;
    };
    /// Every event raised since the log started, oldest first.
    const std::vector<Entry>& entries() const { return entries_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    void Update() override;

private:
    void Record(const char* event);
    std::vector<std::pair<ClassEvent*, ClassEvent::Token>> subscriptions_;
    std::vector<Entry> entries_;
};

}  // namespace nyx
