// The shipped house: what the game relies on in assets/scenes/Level1.gltf, and that the scene
// checker notices when the content breaks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "items/ItemPlace.h"
#include "platform/app/Console.h"
#include "platform/core/Asset.h"
#include "platform/core/EngineFixture.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneCheck.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneGeometry.h"

namespace nyx {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Builds the path from the NYX_SOURCE_DIR macro, so it does not depend on the directory the test
// is run from.
std::string Shipped(const std::string& name) {
    return std::string(NYX_SOURCE_DIR) + "/assets/scenes/" + name + ".gltf";
}

// Plain substring search, case included: the parentheses, quotes and dots in an expected message
// stand for themselves. The whole message is kept for every match.
std::vector<std::string> Matching(const SceneCheckResult& r, const std::string& needle) {
    std::vector<std::string> out;
    for (auto& p : r.problems)
        if (p.find(needle) != std::string::npos) out.push_back(p);
    return out;
}

class HouseContent : public test::EngineTest {
protected:
    void TearDown() override {
        Assets::SetRoot("");
        test::EngineTest::TearDown();
    }
};

TEST_F(HouseContent, EveryItemPlaceRestsOnASurfaceWithinFiveCentimetres) {
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
    ASSERT_NE(ActiveSceneReport(), nullptr);
    // Built from the report of the load just made, which is why the null check above ends the test
    // before the pointer is dereferenced.
    SceneGeometry geo(*ActiveSceneReport());
    int positions = 0;
    for (auto& p : MakeItemPlaces()) {
        if (p.type != PlaceType::Position) continue;
        ++positions;
        SCOPED_TRACE("place " + std::to_string(p.placeId));
        // The ray starts 10 cm above the place, so a surface slightly higher than the place is
        // still met from above. With a place at y 0.80 the ray starts at 0.90: a top at 0.84 is
        // 0.04 off and passes, one at 0.88 is 0.08 off and fails, and one at 0.95 may hold the
        // start point inside its solid, which the next check reports.
        Vector3 from = p.position + Vector3{0, 0.1f, 0};
        EXPECT_TRUE(geo.SolidsAt(from).empty()) << "starts inside furniture";
        // The colliders as the file declares them, and the physics world built from them.
        SceneRayHit hit;
        // An assertion rather than an expectation, because hit.box is read right after. A place
        // with nothing within 1 m below its start point therefore ends the whole test, while a
        // surface at the wrong height is reported and the loop goes on.
        ASSERT_TRUE(geo.Raycast(from, Vector3::down(), 1.0f, hit, ~0u, false));
        EXPECT_NEAR(hit.point.y, p.position.y, 0.05f) << hit.box->path;
        RaycastHit ph;
        ASSERT_TRUE(Physics::Raycast(from, Vector3::down(), ph, 1.0f, ~0u, QueryTriggers::Ignore));
        EXPECT_NEAR(ph.point.y, p.position.y, 0.05f) << ph.transform->gameObject()->name;
    }
    // Guards against a loop that passes because it checked too little. Adding or removing a place
    // of type Position means changing this number.
    EXPECT_EQ(positions, 26);
}

TEST_F(HouseContent, EveryShippedScenePassesTheCheck) {
    // Level1: containers reachable, patrol route walkable, volumes, wiring, assets present.
    for (const char* name : {"Level1", "MainMenu", "Loading"}) {
        SCOPED_TRACE(name);
        SceneCheckResult r = CheckSceneFile(Shipped(name));
        EXPECT_TRUE(r.problems.empty()) << ::testing::PrintToString(r.problems);
    }
}

// Compares what the console state reports with the loaded scene, so the level has to be loaded
// before State is called.
TEST_F(HouseContent, StateListsTheContainersAndPatrolPoints) {
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
    Json state = Console::State();
    ASSERT_TRUE(state.contains("containers"));
    ASSERT_TRUE(state.contains("patrolPoints"));
    std::set<int> ids;
    for (auto& c : state["containers"]) {
        ids.insert(c["containerId"].get<int>());
        EXPECT_EQ(c["pos"].size(), 3u);
    }
    // These four checks together prove the ids are exactly 1 to 27: 27 entries, 27 distinct ids,
    // lowest 1 and highest 27 leave room for neither a gap nor a duplicate.
    EXPECT_EQ(state["containers"].size(), 27u);
    EXPECT_EQ(ids.size(), 27u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 27);
    // Must hold before the loop, which indexes entries 0 to 36 directly.
    ASSERT_EQ(state["patrolPoints"].size(), 37u);
    int floors[2] = {0, 0};
    for (int i = 0; i < 37; ++i) {
        auto& p = state["patrolPoints"][static_cast<size_t>(i)];
        EXPECT_EQ(p["index"], i);
        // The entry at index i has to be the object whose name ends in that number, so a list in
        // any other order fails here even when it holds the right points.
        Vector3 want =
            SceneManager::Active().Find("PatrolPoint " + std::to_string(i))->transform()->position();
        EXPECT_FLOAT_EQ(p["pos"][0].get<float>(), want.x);
        EXPECT_FLOAT_EQ(p["pos"][2].get<float>(), want.z);
        float y = p["pos"][1].get<float>();
        // Height decides the floor: within 0.2 of -7.1 is the lower one, within 0.2 of 0 the upper
        // one. A point at -7.0 counts as lower; one at -3.5 counts for neither and is not itself a
        // failure, since only the minimum of ten per floor is required.
        if (std::abs(y - -7.1f) < 0.2f) ++floors[0];
        if (std::abs(y) < 0.2f) ++floors[1];
    }
    EXPECT_GE(floors[0], 10);
    EXPECT_GE(floors[1], 10);
}

/// A copy of the shipped house with one thing broken, for the checker to find.
class BrokenHouse : public HouseContent {
protected:
    // Writes an edited Level1 under the fixture's data directory and returns its path. The shipped
    // file is parsed afresh on each call, so edits do not add up from case to case. Each call
    // overwrites the previous copy, so a returned path must be checked before the next call.
    std::string Break(const std::function<void(json&)>& edit) {
        fs::path dir = fs::path(dataDir()) / "assets" / "scenes";
        fs::create_directories(dir);
        // The shared folders are linked beside the scenes folder, as they lie in the source tree.
        // One test calls this many times, and creating a link that already exists would throw,
        // hence the exists check.
        for (const char* shared : {"animations", "sounds", "textures"})
            if (!fs::exists(dir.parent_path() / shared))
                fs::create_directory_symlink(std::string(NYX_SOURCE_DIR) + "/assets/" + shared,
                                             dir.parent_path() / shared);
        // Kept under its own name next to the scene, where a relative buffer path is resolved.
        // Without overwrite_existing the second call in a test would throw.
        fs::copy_file(std::string(NYX_SOURCE_DIR) + "/assets/scenes/Level1.bin", dir / "Level1.bin",
                      fs::copy_options::overwrite_existing);
        std::ifstream in(Shipped("Level1"));
        json doc = json::parse(in);
        edit(doc);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(dir / "Level1.gltf") << doc.dump();
        return (dir / "Level1.gltf").string();
    }
    // Returns the first node with that name as a pointer into doc, or null if there is none.
    // Adding to or removing from doc's node list can invalidate the pointer. The cases below
    // dereference the result directly, so the names they use must exist in the shipped level.
    static json* NodeNamed(json& doc, const std::string& name) {
        for (auto& n : doc["nodes"])
            if (n.value("name", "") == name) return &n;
        return nullptr;
    }
    // Finds the first component of a type, or null. Indexing a mutable json object creates absent
    // keys, so asking a node without extras leaves a null components entry in it; a null iterates
    // as empty.
    static json* Entry(json& node, const std::string& type) {
        for (auto& c : node["extras"]["components"])
            if (c["type"] == type) return &c;
        return nullptr;
    }
};

TEST_F(BrokenHouse, CheckerFindsWhatTheGameWouldTripOver) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        // A part of the expected problem text, matched literally; rewording a checker message
        // means changing it here too.
        std::string expect;
    } cases[] = {
        {"a table raised under its item place",
         [](json& d) { (*NodeNamed(d, "Reading Table 1"))["translation"][1] = 0.1; }, "item place 43"},
        {"a safe lifted out of reach", [](json& d) { (*NodeNamed(d, "Safe 14"))["translation"][1] = 3.5; },
         "container 14 (\"/House/Floor1/Furniture/Safe 14\") cannot be looked at"},
        {"the look limited to five degrees up and down",
         [](json& d) {
             json& look = *Entry(*NodeNamed(d, "TouchPadAndCameraRotater"), "TouchMovement");
             look["minXRotation"] = 5.0;
             look["maxXRotation"] = 5.0;
         },
         "item place 39 at (-13.583, -6.410, 6.117): a Key lying there"},
        {"the ground floor's volume no longer switching the drawn floor",
         [](json& d) {
             auto& list = (*NodeNamed(d, "Floor1Trigger"))["extras"]["components"];
             for (size_t i = 0; i < list.size(); ++i)
                 if (list[i]["type"] == "LevelSwitch") list.erase(i);
         },
         "stands on floor 1 but lies in no LevelSwitch volume"},
        {"a component type the engine does not know",
         [](json& d) {
             (*NodeNamed(d, "Safe 14"))["extras"]["components"].push_back({{"type", "Sparkles"}});
         },
         "component type not known, skipped: Sparkles (1x, at node \"/House/Floor1/Furniture/Safe 14\")"},
        {"a field its component does not have",
         [](json& d) { (*Entry(*NodeNamed(d, "Safe 14"), "Container"))["glow"] = 1.0; },
         "not a field of its component, ignored: Container.glow"},
        {"the post-processing on while the monster sleeps",
         [](json& d) { (*Entry(*NodeNamed(d, "Main Camera"), "PostProcessLayer")).erase("enabled"); },
         "GameMaster.camEffect must start switched off"},
        {"two containers with one id",
         [](json& d) { (*Entry(*NodeNamed(d, "Safe 25"), "Container"))["containerId"] = 14; },
         "container id 14 is used 2 times"},
        {"a collider on the container's own object",
         [](json& d) {
             // Copies the components of the safe's first child onto the safe itself, then drops
             // the child list. Children are stored as indices into the document's node array, so
             // the child is looked up there, and this must happen before the erase.
             json* safe = NodeNamed(d, "Safe 14");
             json& child = d["nodes"][(*safe)["children"][0].get<size_t>()];
             for (auto& c : child["extras"]["components"])
                 (*safe)["extras"]["components"].push_back(c);
             safe->erase("children");
         },
         "container 14"},
        {"a trigger the look-at ray would hit",
         [](json& d) { (*NodeNamed(d, "Bucket"))["extras"].erase("layer"); }, "\"Ignore Raycast\""},
        {"a patrol point renamed",
         [](json& d) { (*NodeNamed(d, "PatrolPoint 7"))["name"] = "PatrolPoint 7b"; },
         "no \"PatrolPoint 7\""},
        {"a patrol point inside a wall",
         [](json& d) {
             (*NodeNamed(d, "PatrolPoint 3"))["translation"] = {-24.0, -7.1, -7.0};
         },
         "PatrolPoint 3"},
        {"an unwired session field",
         [](json& d) { (*Entry(*NodeNamed(d, "Main Camera"), "GameMaster")).erase("musicPlayer"); },
         "GameMaster.musicPlayer must be set"},
        {"a template left active", [](json& d) { (*NodeNamed(d, "Templates"))["extras"].erase("active"); },
         "must sit under an inactive root"},
        {"a doorway walled up on the monster's route",
         [](json& d) {
             // The components value needs its extra pair of braces: it is an array holding one
             // object, not the object itself.
             json blocker{
                 {"name", "Blocker"},
                 {"translation", {-19.4, 1.2, -31.5}},  // the closet door, z mirrored in the file
                 {"extras", {{"components", {{{"type", "BoxCollider"}, {"size", {1.6, 2.4, 0.6}}}}}}}};
             // A node takes part in a scene only when reachable from the scene's root list, so its
             // index is added there as well. The push comes first: with 200 nodes before it, the
             // size becomes 201 and the new index is 200.
             d["nodes"].push_back(blocker);
             d["scenes"][0]["nodes"].push_back(d["nodes"].size() - 1);
         },
         "cannot walk from \"PatrolPoint 26\" to \"PatrolPoint 27\""},
        {"a reference to a node that is gone",
         [](json& d) { (*Entry(*NodeNamed(d, "Evil"), "Evil"))["finalScream"] = "/Evil/Howl"; },
         "\"/Evil/Howl\""},  // the loader reports it once the field is the monster's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneCheckResult r = CheckSceneFile(Break(c.edit));
        // One matching problem is enough and others are allowed, since a single edit can upset
        // several checks. On failure the full list is printed, to show what was reported instead.
        EXPECT_FALSE(Matching(r, c.expect).empty()) << ::testing::PrintToString(r.problems);
    }
}

}  // namespace
}  // namespace nyx
