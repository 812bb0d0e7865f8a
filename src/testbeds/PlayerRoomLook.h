#pragma once
// What the controls testbed looks like: box meshes and the flashlight. Kept apart from the room's
// physics because the physics and the rendering headers each define a Bounds of their own.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace nyx {
void AddBoxLook(GameObject* go, Vector3 size, Color color);
void AddTorch(GameObject* go);
}  // namespace nyx
