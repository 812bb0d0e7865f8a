#pragma once
// Where the player hears from: the sound device places its listener at the object of the
// AudioListener that was switched on last and is still on; in a scene without one, at the object
// tagged "MainCamera".
#include "platform/core/Component.h"

namespace nyx {

class Transform;

class AudioListener : public Component {
    NYX_COMPONENT(AudioListener)
public:
    void OnEnable() override;
    void OnDisable() override;

    /// The transform the listener follows now, or null.
    static Transform* Current();
};

}  // namespace nyx
