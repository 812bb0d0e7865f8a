/*
 * Registers the Animator and CameraPathAnimator components under the engine's component macro.
 */
#include "platform/animation/Animator.h"
#include "platform/animation/CameraPathAnimator.h"

namespace nyx {
NYX_REGISTER_COMPONENT(Animator);
NYX_REGISTER_COMPONENT(CameraPathAnimator);
}  // namespace nyx
