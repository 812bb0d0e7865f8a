#pragma once
// The lock-picking testbed: a scene with only the lock, its controls and a readout line, that
// starts an attempt on its own and another one on the console's `lockpick` command. Load it with
// `scene LockpickTestbed`.
#include <string>

#include "lockpick/BrasswickLockpickMaster.h"
#include "platform/ui/Text.h"

namespace nyx {

class LockpickTestbed : public Component {
    NYX_COMPONENT(LockpickTestbed)
public:
    Ref<BrasswickLockpickMaster> master;
    Ref<Text> readout;
    float sweetMin = 0.4f;  // the sweet spot of the first attempt
    float sweetMax = 0.7f;
    std::string lastOutcome;  // "opened", "cancelled", "broken" or empty
    int damageEvents = 0;     // in the current attempt

    template <class V>
    void fields(V& v) {
        v("master", master);
        v("readout", readout);
        v("sweetMin", sweetMin);
        v("sweetMax", sweetMax);
    }

    /// Begins an attempt with the sweet spot [min, max], as the level's search of a locked
    /// container does: the turn released, the lockpick at the far left, a broken lockpick renewed.
    void Begin(float min, float max);

    void Start() override;
    void Update() override;
    bool CallMethod(std::string_view name) override;

private:
    void Ended(const char* outcome);
};

}  // namespace nyx
