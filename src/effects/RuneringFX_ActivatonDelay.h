#pragma once
// Switches an object on `Delay` seconds of game time after the component starts.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace nyx {

class RuneringFX_ActivatonDelay : public Component {
    NYX_COMPONENT(RuneringFX_ActivatonDelay)
public:
    Ref<GameObject> objectToActivate;
    float Delay = 0;  // seconds

    template <class V>
    void fields(V& v) {
        v("objectToActivate", objectToActivate);
        v("Delay", Delay);
    }
    void Start() override;

private:
    Routine ActivateLater();
};

}  // namespace nyx
