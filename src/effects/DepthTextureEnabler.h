#pragma once
// Makes a forward-rendering camera produce the depth texture the blood decals need, while enabled.
#include "platform/core/Component.h"

namespace nyx {

class DepthTextureEnabler : public Component {
    NYX_COMPONENT(DepthTextureEnabler)
public:
    int defaultMode = 0;                  // the camera's depth-texture mode when this was enabled
    static constexpr int kForward = 1;    // the forward rendering path
    static constexpr int kDepthFlag = 1;  // the depth flag of the depth-texture mode
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nyx
