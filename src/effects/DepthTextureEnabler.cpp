/*
 * Saves the camera's depth mode on enabling and puts it back on disabling.
 */
#include "effects/DepthTextureEnabler.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace nyx {

NYX_REGISTER_COMPONENT(DepthTextureEnabler);

void DepthTextureEnabler::OnEnable() {
    Camera* cam = GetComponent<Camera>();
    if (!cam) return;
    // Saved before the rendering path is tested, because OnDisable restores it whichever path was
    // in use.
    defaultMode = cam->depthTextureMode;
    if (cam->actualRenderingPath() == kForward) cam->depthTextureMode |= kDepthFlag;
}

void DepthTextureEnabler::OnDisable() {
    if (Camera* cam = GetComponent<Camera>()) cam->depthTextureMode = defaultMode;
}

}  // namespace nyx
