#pragma once
// Keeps the screen from dimming while the game runs.
#include "platform/core/Component.h"

namespace nyx {

class SetBrightness : public Component {
    NYX_COMPONENT(SetBrightness)
public:
    void Start() override;
};

}  // namespace nyx
