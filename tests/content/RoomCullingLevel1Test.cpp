// Leaving out the rooms behind walls never changes the picture: the shipped level drawn with and
// without room culling from every room, from beside every doorway and along a walk down the stairs.
// And the level's walls are drawn in sections no longer than the rooms they face, so a wall is left
// out with the rooms beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "platform/app/Console.h"
#include "platform/core/Asset.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RoomCulling.h"

namespace nyx {
namespace {

class RoomCullingLevel1 : public test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
        Frames(40);  // the start-up sequence of a new game
        Click(CentreOf("ObjectiveButton"));
        Frames(1);
    }
    void TearDown() override {
        Assets::SetRoot("");
        RenderTest::TearDown();
    }
    void Run(const std::string& line) {
        ASSERT_NE(Console::Execute(line).status, CommandResult::Status::Malformed) << line;
    }
    /// The player's body placed on the walkable floor nearest `p`, looking along `yaw`.
    bool StandNear(Vector3 p, float yaw) {
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(p, hit, 4)) return false;
        std::ostringstream cmd;
        cmd << "teleport " << hit.position.x << " " << hit.position.y + 0.62f << " " << hit.position.z;
        Run(cmd.str());
        Frames(3);  // the floor underfoot is switched on
        Run("look " + std::to_string(yaw) + " 0");
        Frames(1);
        return true;
    }
    /// The frame drawn without culling and with it must be the same, pixel for pixel.
    void Compare(const std::string& where) {
        renderer_->roomCulling = false;
        test::Picture all = Snap();
        allTriangles_ += renderer_->stats().triangles;
        renderer_->roomCulling = true;
        test::Picture culled = Snap();
        culledTriangles_ += renderer_->stats().triangles;
        ++views_;
        EXPECT_EQ(culled.Differs(all, 0), 0.0) << "the picture changed " << where;
    }
    long allTriangles_ = 0, culledTriangles_ = 0;
    int views_ = 0;
};

std::string Where(const char* what, const GameObject* go, Vector3 p, float yaw) {
    std::ostringstream s;
    s << what << " " << go->name << " at (" << p.x << ", " << p.y << ", " << p.z << ") looking " << yaw;
    return s.str();
}

TEST_F(RoomCullingLevel1, TheHouseLooksTheSameWithRoomsBehindWallsLeftOut) {
    auto cells = FindObjectsOfType<VisibilityCell>();
    auto portals = FindObjectsOfType<VisibilityPortal>();
    ASSERT_GE(cells.size(), 20u) << "the level carries no rooms to cull by";
    ASSERT_GE(portals.size(), cells.size());

    // From the middle of every room, four ways round.
    for (VisibilityCell* c : cells) {
        Vector3 centre = c->transform()->position() + c->center;
        Vector3 floor = centre - Vector3{0, c->size.y / 2 - 0.1f, 0};
        for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f})
            if (StandNear(c->size.y > 6 ? centre : floor, yaw))
                Compare(Where("in", c->gameObject(), floor, yaw));
    }
    // Just beside every doorway, looking through it at a slant, where what it shows of the next
    // room changes fastest.
    for (VisibilityPortal* p : portals) {
        Vector3 at = p->transform()->position() + p->center;
        Vector3 across = p->size.x < p->size.z ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
        if (p->size.x > 1.5f && p->size.z > 1.5f) continue;  // the stairwell's opening: seen from the rooms
        Vector3 floor = at - Vector3{0, p->size.y / 2 - 0.1f, 0};
        for (float side : {-1.0f, 1.0f}) {
            Vector3 stand = floor - across * (0.7f * side);
            float yaw = std::atan2(across.x * side, across.z * side) * 57.29578f + 35.0f;
            if (StandNear(stand, yaw)) Compare(Where("beside", p->gameObject(), stand, yaw));
        }
    }
    EXPECT_GT(views_, 100);
    // Culling left out a good part of the house.
    EXPECT_LT(culledTriangles_, allTriangles_ * 7 / 10) << culledTriangles_ << " of " << allTriangles_;
}

TEST_F(RoomCullingLevel1, WalkingDownTheStairsLooksTheSameWithRoomsBehindWallsLeftOut) {
    // The upper hall, flight 2 to the landing, along it, flight 1 into the back hall, with the keys.
    Run("teleport -7.1 0.62 22.5");
    Frames(2);
    for (auto [yaw, frames] : {std::pair{180, 200}, {90, 150}, {0, 300}}) {
        Run("look " + std::to_string(yaw) + " 0");
        Frames(1);
        Input::QueueKey("w", true);
        for (int f = 0; f < frames; f += 25) {
            Frames(25);
            Compare("walking " + std::to_string(yaw) + " after " + std::to_string(f + 25) + " frames");
        }
        Input::QueueKey("w", false);
        Frames(2);
    }
    EXPECT_TRUE(Console::State()["player"]["onFloorOne"].get<bool>()) << "not down the stairs";
    EXPECT_LT(culledTriangles_, allTriangles_);
}

class HouseWalls : public test::EngineTest {};

TEST_F(HouseWalls, EveryWallSectionIsNoLongerThanTheRoomsItFaces) {
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
    std::vector<Bounds> cells;
    for (VisibilityCell* c : scene().FindObjectsOfType<VisibilityCell>())
        cells.emplace_back(c->transform()->position() + c->center, c->size);
    ASSERT_GE(cells.size(), 20u);
    // The longest cell holding `p` (the stairwell overlaps a hall), or null outside the rooms.
    auto roomAt = [&](Vector3 p, int axis) {
        const Bounds* best = nullptr;
        for (const Bounds& b : cells)
            if (b.Contains(p) && (!best || b.size()[axis] > best->size()[axis])) best = &b;
        return best;
    };
    int sections = 0;
    for (MeshRenderer* r : scene().FindObjectsOfType<MeshRenderer>()) {
        bool wall = false;
        for (Transform* t = r->transform(); t && !wall; t = t->parent())
            wall = t->gameObject()->name == "Walls";
        if (!wall) continue;
        ++sections;
        Bounds b = r->worldBounds();
        const int along = b.size().x > b.size().z ? 0 : 2;
        Vector3 across = along == 0 ? Vector3{0, 0, 0.3f} : Vector3{0.3f, 0, 0};
        Vector3 mid = b.center;
        mid.y = b.min().y + 1.0f;
        int rooms = 0;
        for (Vector3 probe : {mid + across, mid - across}) {
            const Bounds* room = roomAt(probe, along);
            if (!room) continue;  // outdoors
            ++rooms;
            // A section reaches from wall line to wall line (half a wall further where its wall
            // ends); the room's cell runs from wall face to wall face.
            EXPECT_LE(b.size()[along], room->size()[along] + 0.41f)
                << r->gameObject()->name << " of " << r->transform()->parent()->gameObject()->name
                << " runs past the room at (" << probe.x << ", " << probe.z << ")";
        }
        EXPECT_GE(rooms, 1) << r->gameObject()->name << " at (" << b.center.x << ", " << b.center.z
                            << ") faces no room";
    }
    EXPECT_GT(sections, 60);
}

}  // namespace
}  // namespace nyx
