#pragma once
// A hiding place: while the player is inside, no monster can see the player, and a chase in
// progress ends on entering. Leaving makes the player visible again.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace nyx {

class Evil;
class VisionTarget;

class InvisibleArea : public Component {
    NYX_COMPONENT(InvisibleArea)
public:
    Ref<VisionTarget> playerVisionTarget;
    Ref<Evil> monsterEvil;

    template <class V>
    void fields(V& v) {
        v("playerVisionTarget", playerVisionTarget);
        v("monsterEvil", monsterEvil);
    }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace nyx
