// A node whose extras ask for a MeshCollider collides with its own glTF mesh. (Kept apart from
// the renderer's test: the physics and render headers each define a Bounds.)
#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TriangleFile.h"

namespace nyx {
namespace {

using SceneMeshColliders = test::EngineTest;

TEST_F(SceneMeshColliders, ColliderTakesTheNodesMeshWoundLikeTheRenderer) {
    Scene s("test");
    s.BeginLoad();
    std::string error;
    ASSERT_TRUE(LoadSceneFile(s, test::WriteTriangle(dataDir()), error)) << error;
    auto* mc = s.FindIncludingInactive("/Tri")->GetComponent<MeshCollider>();
    ASSERT_NE(mc, nullptr);
    ASSERT_TRUE(mc->sharedMesh);
    EXPECT_EQ(mc->sharedMesh->vertices.size(), 3u);
    EXPECT_EQ(mc->sharedMesh->vertices[2], (Vector3{0, 1, -1}));
    EXPECT_EQ(mc->sharedMesh->indices, (std::vector<int>{0, 2, 1}));
}

}  // namespace
}  // namespace nyx
