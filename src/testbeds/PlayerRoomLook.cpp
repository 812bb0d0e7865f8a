/*
 * Gives a testbed object its visible side: a box mesh with a material of its own, so recolouring
 * one box leaves the others alone, or a soft-shadowed spot light.
 */
#include "testbeds/PlayerRoomLook.h"

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace nyx {

void AddBoxLook(GameObject* go, Vector3 size, Color color) {
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = AssetRef<Mesh>(Mesh::Box(size));
    auto m = std::make_shared<Material>();
    m->color = color;
    r->materials = {AssetRef<Material>(m)};
}

void AddTorch(GameObject* go) {
    auto* torch = go->AddComponent<Light>();
    torch->type = LightType::Spot;
    torch->range = 18;
    torch->spotAngle = 48;
    torch->intensity = 2.2f;
    torch->shadows = LightShadows::Soft;
}

}  // namespace nyx
