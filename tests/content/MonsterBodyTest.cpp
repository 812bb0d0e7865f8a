// The monster's body in the shipped level: one skinned mesh over the skeleton its clips turn. At
// the bind pose it stands where it was made; turning a joint moves the skin it carries and leaves
// the rest where it was.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/GlProgram.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace nyx {
namespace {

/// Where the skin puts vertex `v` with the renderer's current bone matrices.
Vector3 Skinned(const Mesh& mesh, const std::vector<std::array<float, 16>>& bones, size_t v) {
    Vector3 out;
    for (size_t k = 0; k < 4; ++k) {
        float w = mesh.boneWeights[v][k];
        if (w == 0) continue;
        Mat4 m;
        std::memcpy(m.m, bones[mesh.boneIndices[v][k]].data(), sizeof m.m);
        out += m.TransformPoint(mesh.positions[v]) * w;
    }
    return out;
}

using MonsterBody = test::EngineTest;

TEST_F(MonsterBody, TheSkinFollowsItsBones) {
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
    GameObject* evil = scene().Find("Evil");
    ASSERT_NE(evil, nullptr);
    GameObject* body = scene().Find("MonsterBody");
    ASSERT_NE(body, nullptr);
    auto* skin = body->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    const Mesh& mesh = *skin->mesh.ptr;
    ASSERT_TRUE(mesh.skinned());
    ASSERT_EQ(skin->bones.size(), mesh.bindposes.size());
    std::string why;
    EXPECT_TRUE(mesh.Validate(why)) << why;
    for (const char* joint : {"Hips", "Spine", "Neck", "Monster", "Forearm L", "Shin R"}) {
        bool found = false;
        for (auto& b : skin->bones)
            found = found || (b && b->gameObject()->name == joint);
        EXPECT_TRUE(found) << joint;
    }

    // At the bind pose every vertex is where the mesh has it, under the monster.
    std::vector<std::array<float, 16>> bones;
    skin->SkinMatrices(bones);
    for (size_t v = 0; v < mesh.positions.size(); v += 7) {
        Vector3 want = body->transform()->TransformPoint(mesh.positions[v]);
        EXPECT_LT((Skinned(mesh, bones, v) - want).magnitude(), 1e-4f) << "vertex " << v;
    }

    // Turning the left forearm moves the left hand's skin, and not the head's.
    Transform* forearm = scene().Find("Forearm L")->transform();
    const Vector3 hand = scene().Find("Hand L")->transform()->position();
    size_t handVertex = mesh.positions.size(), headVertex = mesh.positions.size();
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        Vector3 p = body->transform()->TransformPoint(mesh.positions[v]);
        if (handVertex == mesh.positions.size() && (p - hand).magnitude() < 0.05f) handVertex = v;
        if (headVertex == mesh.positions.size() && p.y > evil->transform()->position().y + 1.95f)
            headVertex = v;
    }
    ASSERT_LT(handVertex, mesh.positions.size());
    ASSERT_LT(headVertex, mesh.positions.size());
    const Vector3 handBefore = Skinned(mesh, bones, handVertex),
                  headBefore = Skinned(mesh, bones, headVertex);
    forearm->SetLocalEulerAngles({-90, 0, 0});
    skin->SkinMatrices(bones);
    EXPECT_GT((Skinned(mesh, bones, handVertex) - handBefore).magnitude(), 0.3f);
    EXPECT_LT((Skinned(mesh, bones, headVertex) - headBefore).magnitude(), 1e-4f);
    // The bounds hold the moved skin.
    Bounds b = skin->worldBounds();
    EXPECT_TRUE(b.Contains(Skinned(mesh, bones, handVertex)));
    EXPECT_TRUE(b.Contains(Skinned(mesh, bones, headVertex)));

    // The monster walking away takes the whole skin with it.
    evil->transform()->SetPosition(evil->transform()->position() + Vector3{3, 0, 0});
    skin->SkinMatrices(bones);
    EXPECT_NEAR(Skinned(mesh, bones, headVertex).x - headBefore.x, 3, 1e-3f);
}

}  // namespace
}  // namespace nyx
