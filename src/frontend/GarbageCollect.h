#pragma once
// One garbage collection when its scene starts.
#include "platform/core/Component.h"

namespace nyx {

class GarbageCollect : public Component {
    NYX_COMPONENT(GarbageCollect)
public:
    void Start() override;
};

}  // namespace nyx
