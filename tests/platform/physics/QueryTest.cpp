/*
 * Builds small scenes of box, sphere, capsule and mesh colliders and checks what raycasts, sphere
 * overlaps and collider bounds report about them. The tests add colliders, bring the physics world
 * up to date with Frames or Physics::SyncTransforms, and then cast rays whose expected distances
 * can be worked out from the positions and sizes. A moved, resized or reparented collider gets at
 * least one step before the next ray, while a changed layer and a disabled collider are checked
 * with no step in between.
 */
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/SphereCollider.h"

namespace nyx {
namespace {

using Raycasts = test::EngineTest;
using test::AddBox;

TEST_F(Raycasts, NearestHitWinsAndTheRecordDescribesIt) {
    // Along the ray Near covers z 3 to 5, the ball 5.5 to 6.5 and Far 7 to 9. Far is added first,
    // so an answer by order of creation instead of distance would fail.
    AddBox(scene(), "Far", {0, 0, 8}, {2, 2, 2});
    AddBox(scene(), "Near", {0, 0, 4}, {2, 2, 2});
    GameObject* ball = scene().CreateGameObject("Ball");
    ball->transform()->SetPosition({0, 0, 6});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Physics::SyncTransforms();  // the sizes set after adding reach the world
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject()->name, "Near");
    EXPECT_EQ(hit.transform, scene().Find("Near")->transform());
    // The centre at z 4 less half the size of 2 puts the near face at 3, and its normal looks back
    // along the ray.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // Too short to reach; a direction that is not unit length; from behind.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 2.9f));
    // The distance must stay 3 world units; counted in multiples of this direction of length 5 it
    // would come out as 0.6.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 5}, hit, 20));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 12}, {0, 0, -1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject()->name, "Far");
    // A ray that starts inside a collider does not hit that collider.
    ASSERT_TRUE(Physics::Raycast({0, 0, 4}, {0, 0, 1}, hit, 20));
    // The origin is the centre of Near, so the next surface ahead is the ball's, at z 5.5.
    EXPECT_EQ(hit.collider->gameObject()->name, "Ball");
    // A zero direction gives no line to follow and must count as a miss, not as a hit at the
    // origin.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit, 20));
}

TEST_F(Raycasts, LayerMasksAndTriggers) {
    // The four boxes stand one behind the other, at z 2, 4, 6 and 8, so each hides those behind
    // it. The name of the first hit therefore tells exactly which boxes the mask and the trigger
    // setting let the ray pass.
    BoxCollider* zone = AddBox(scene(), "Zone", {0, 0, 2}, {2, 2, 1}, true);
    zone->gameObject()->layer = Layers::kIgnoreRaycast;
    BoxCollider* head = AddBox(scene(), "Head", {0, 0, 4}, {1, 1, 1});
    head->gameObject()->layer = Layers::NameToLayer("MonsterHead");
    BoxCollider* sensor = AddBox(scene(), "Sensor", {0, 0, 6}, {1, 1, 1}, true);
    AddBox(scene(), "Wall", {0, 0, 8}, {4, 4, 1});
    Frames(1);
    // One ray setup and the name it must hit first; a null name means the ray must hit nothing.
    struct Case {
        std::uint32_t mask;
        QueryTriggers triggers;
        const char* first;
    };
    const Case cases[] = {
        {Layers::kDefaultRaycastMask, QueryTriggers::Collide, "Head"},  // "Ignore Raycast" is skipped
        {~0u, QueryTriggers::Collide, "Zone"},
        {~0u, QueryTriggers::Ignore, "Head"},
        {Layers::Mask("MonsterHead"), QueryTriggers::Collide, "Head"},
        {1u << Layers::kDefault, QueryTriggers::Collide, "Sensor"},  // triggers count by default
        {1u << Layers::kDefault, QueryTriggers::Ignore, "Wall"},
        {0u, QueryTriggers::Collide, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20, c.mask, c.triggers);
        if (!c.first) {
            EXPECT_FALSE(any);
            continue;
        }
        // Stops the test on a miss, because the next line follows the collider pointer in the hit.
        ASSERT_TRUE(any) << c.first;
        EXPECT_EQ(hit.collider->gameObject()->name, c.first);
    }
    // The layer is read from the object at query time.
    sensor->gameObject()->layer = Layers::kIgnoreRaycast;
    RaycastHit hit;
    // Starting at z 5 leaves Head behind, so the sensor would be first in line if its new layer
    // were not left out by the default mask. No frame runs after the layer change.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject()->name, "Wall");
}

TEST_F(Raycasts, MovedAndResizedCollidersAreFollowed) {
    BoxCollider* box = AddBox(scene(), "Box", {0, 0, 5}, {1, 1, 1});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    box->transform()->SetPosition({10, 0, 5});
    Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    // The box stays at x 10, but a width of 30 makes it cover x -5 to 25, so the ray at x 0 meets
    // it again. The scale of 2 raises its top from y 0.5 to 1; without it the ray at y 0.9 would
    // pass above.
    box->size = {30, 1, 1};
    box->transform()->SetLocalScale({1, 2, 1});
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({0, 0.9f, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    box->SetEnabled(false);
    // No frame runs after the switch-off, so the query itself has to leave out a disabled
    // collider.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
}

TEST_F(Raycasts, MovesReachCollidersThroughParentsAndAfterASwitchOff) {
    GameObject* holder = scene().CreateGameObject("Holder");
    BoxCollider* child = AddBox(scene(), "Child", {0, 0, 5}, {1, 1, 1});
    child->transform()->SetParent(holder->transform());
    BoxCollider* other = AddBox(scene(), "Other", {20, 0, 5}, {1, 1, 1});
    Frames(1);
    RaycastHit hit;
    // Gives the name of the first collider on a ray along z at this x, or an empty string on a
    // miss. It also fills the shared hit, so a distance check after it belongs to the latest call.
    auto hitAt = [&](float x) {
        return Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit, 20) ? hit.collider->gameObject()->name : "";
    };
    ASSERT_EQ(hitAt(0), "Child");
    // The parent moves, the child's collider goes with it.
    holder->transform()->SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_EQ(hitAt(0), "");
    EXPECT_EQ(hitAt(10), "Child");
    // Moved to another parent, and that parent moved.
    child->transform()->SetParent(other->transform(), false);
    other->transform()->SetPosition({30, 0, 5});
    Frames(1);
    EXPECT_EQ(hitAt(10), "");
    EXPECT_EQ(hitAt(30), "Other");
    // Other's near face is at 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Switched off, moved while off, switched on again: found where it is now, and moves after
    // that are followed too.
    other->SetEnabled(false);
    other->transform()->SetPosition({40, 0, 5});
    other->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(hitAt(30), "");
    EXPECT_EQ(hitAt(40), "Other");
    other->transform()->SetPosition({50, 0, 5});
    Frames(1);
    EXPECT_EQ(hitAt(40), "");
    EXPECT_EQ(hitAt(50), "Other");
    // A size set on a collider that does not move is picked up within a few steps.
    other->size = {1, 1, 3};
    // Eight frames leave room for the delayed pickup; the moves above get a single frame. The new
    // depth of 3 brings the near face to 5 - 1.5 = 3.5.
    Frames(8);
    ASSERT_EQ(hitAt(50), "Other");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    // Gone with its object, the child with it.
    Destroy(other->gameObject());
    Frames(1);
    EXPECT_EQ(hitAt(50), "");
}

TEST_F(Raycasts, MeshAndCapsuleShapes) {
    GameObject* floor = scene().CreateGameObject("Floor");
    auto* mesh = floor->AddComponent<MeshCollider>();
    // Two triangles form a square floor. For both, the cross product of the first edge and the
    // edge to the third corner points along +y, the side the rays come from and the normal
    // expected below.
    mesh->SetTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    floor->transform()->SetPosition({0, 1, 0});
    GameObject* pole = scene().CreateGameObject("Pole");
    auto* cap = pole->AddComponent<CapsuleCollider>();
    // Lying along x, the pole covers x 1.8 but not 2.6. Upright, its radius of 0.5 would miss the
    // first ray too.
    cap->direction = 0;  // along x
    cap->height = 4;
    cap->radius = 0.5f;
    pole->transform()->SetPosition({0, 3, 0});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.8f, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider, cap);
    ASSERT_TRUE(Physics::Raycast({2.6f, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // Bad triangles: a clear message and a collider that collides with nothing.
    mesh->SetTriangles({{0, 0, 0}}, {0, 1, 2});
    // A list with one vertex has nothing for the indices 1 and 2 to refer to.
    EXPECT_TRUE(Log::Contains("not valid"));
    Frames(1);
    // The same ray hit the floor before, so a miss shows that the old triangles are gone as well.
    EXPECT_FALSE(Physics::Raycast({2.6f, 10, 0}, {0, -1, 0}, hit, 20));
}

TEST_F(Raycasts, BoundsFollowShapeScaleAndRotation) {
    BoxCollider* box = AddBox(scene(), "Box", {1, 2, 3}, {2, 1, 4});
    box->center = {0, 0.5f, 0};
    // Bounds are read straight after the setters, with no step. The centre y is 2 + 0.5, and the
    // extents are half the size.
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.y, 2.5f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 2.0f, 1e-4f);
    box->transform()->SetEulerAngles({0, 90, 0});
    // A quarter turn about y swaps the x and z extents.
    b = box->bounds();
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
    GameObject* g = scene().CreateGameObject("Ball");
    auto* ball = g->AddComponent<SphereCollider>();
    g->transform()->SetLocalScale({1, 3, 2});
    // The x scale is 1, yet the extent is 1.5: the sphere stays round and takes the largest scale,
    // 3, on a radius of 0.5.
    EXPECT_NEAR(ball->bounds().extents.x, 1.5f, 1e-4f);

    // The second argument is the full size, so this box reaches 1 each way and an equal one
    // touches it at a centre distance of 2.
    Bounds a({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(a.Intersects(Bounds({1.9f, 0, 0}, {2, 2, 2})));
    EXPECT_TRUE(a.Intersects(Bounds({2.0f, 0, 0}, {2, 2, 2})));  // touching counts
    EXPECT_FALSE(a.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(a.Intersects(Bounds({0, 0, -2.5f}, {2, 2, 2})));
    EXPECT_TRUE(a.Contains({1, -1, 0.5f}));
    EXPECT_FALSE(a.Contains({1.01f, 0, 0}));
}

TEST_F(Raycasts, OverlapSphereFindsBoundsWithinReach) {
    AddBox(scene(), "A", {2, 0, 0}, {1, 1, 1});
    AddBox(scene(), "B", {5, 0, 0}, {1, 1, 1});
    Frames(1);
    // The nearest face of A is at x 1.5 and that of B at 4.5, so each radius passes its target by
    // 0.1.
    auto hits = Physics::OverlapSphere({0, 0, 0}, 1.6f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject()->name, "A");
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 4.6f).size(), 2u);
}

}  // namespace
}  // namespace nyx
