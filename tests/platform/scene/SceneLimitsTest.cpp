// Scene files with numbers the physics and navigation libraries cannot take, nesting that would
// take the call stack, and files that are no plain files: each is refused with the node and the
// field, and the scene that was running stays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldLimits.h"
#include "platform/scene/SceneFile.h"

namespace nyx {
namespace {

using json = nlohmann::json;

json Box(const std::string& name, std::vector<double> at, std::vector<double> size) {
    return {{"name", name},
            {"translation", at},
            {"extras", {{"components", {{{"type", "BoxCollider"}, {"size", size}}}}}}};
}

/// A floor, a player and a monster under one root: the file the cases below spoil one number of.
json Room() {
    json player{{"name", "Player"}, {"translation", {0, 1, 0}}, {"extras", {{"tag", "Player"}}}};
    json monster{{"name", "Monster"}, {"translation", {3, 0, 3}}, {"scale", {1, 1, 1}}};
    json root{{"name", "Root"}, {"children", {1, 2, 3}}};
    return {{"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes", {root, Box("Floor", {0, -0.1, 0}, {12, 0.2, 12}), player, monster}}};
}

class SceneLimits : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        SceneManager::RegisterBuilder(
            "Spoilt", [this](Scene& s, std::string& error) { return LoadSceneFile(s, path_, error); });
        SceneManager::RegisterBuilder("Plain", [](Scene& s, std::string&) {
            s.CreateGameObject("Plain");
            return true;
        });
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("Plain", error)) << error;
    }
    /// Loads `text` as a scene file; returns the error ("" when it loaded).
    std::string Load(const std::string& text, const std::string& name = "spoilt.gltf") {
        path_ = dataDir() + "/" + name;
        std::ofstream(path_, std::ios::binary) << text;
        std::string error;
        if (engine().scenes().LoadNow("Spoilt", error)) return "";
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(scene().name(), "Plain") << "a refused scene is not started";
        return error;
    }
    std::string path_;
};

TEST_F(SceneLimits, PositionsScalesAndSizesBeyondTheWorldNameTheNodeAndField) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"player far up",
         [](json& d) {
             d["nodes"][2]["translation"] = {0, 3e38, 0};
         },
         R"(node "/Root/Player": translation: expected a point within 10000)"},
        {"player at infinity",
         [](json& d) {
             d["nodes"][2]["translation"] = {0, 1e39, 0};
         },
         R"(node "/Root/Player": translation)"},
        {"monster scaled hugely",
         [](json& d) {
             d["nodes"][3]["scale"] = {-1e30, 1, 1};
         },
         R"(node "/Root/Monster": scale: expected sizes from -1000 to 1000)"},
        {"matrix far out",
         [](json& d) {
             d["nodes"][3].erase("translation");
             d["nodes"][3].erase("scale");
             d["nodes"][3]["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5e20, 0, 0, 1};
         },
         R"(node "/Root/Monster": matrix)"},
        {"rotation of zero length",
         [](json& d) {
             d["nodes"][3]["rotation"] = {0, 0, 0, 0};
         },
         R"(node "/Root/Monster": rotation: expected a unit quaternion)"},
        {"far in two steps",
         [](json& d) {
             d["nodes"][0]["translation"] = {9000, 0, 0};
             d["nodes"][3]["translation"] = {9000, 0, 0};
         },
         R"(node "/Root/Monster": translation: the node lies outside the world)"},
        {"scale grown by the parent",
         [](json& d) {
             d["nodes"][0]["scale"] = {1000, 1, 1};
             d["nodes"][3]["scale"] = {1000, 1, 1};
         },
         R"(node "/Root/Monster": scale: the node's scale with its parents')"},
        {"collider of 1e30",
         [](json& d) {
             d["nodes"][1]["extras"]["components"][0]["size"] = {1e30, 1, 1};
         },
         R"(node "/Root/Floor": BoxCollider.size: the collider reaches outside the world)"},
        {"collider beyond a float",
         [](json& d) {
             d["nodes"][1]["extras"]["components"][0]["size"] = {1e39, 1, 1};
         },
         R"(node "/Root/Floor": BoxCollider.size: expected [x, y, z])"},
    };
    ASSERT_EQ(Load(Room().dump()), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string plain;
        ASSERT_TRUE(engine().scenes().LoadNow("Plain", plain)) << plain;
        json d = Room();
        c.spoil(d);
        std::string error = Load(d.dump());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(SceneLimits, DeepNestingIsRefusedBeforeItTakesTheStack) {
    // 100,000 arrays inside each other in a node's extras, as text and as binary glTF.
    json d = Room();
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string text = d.dump();
    text.insert(text.find("\"tag\":\"Player\""), std::string("\"deep\":").append(deep).append(","));
    EXPECT_NE(Load(text).find("values nested deeper than 64 levels"), std::string::npos);

    std::string padded = text + std::string((4 - text.size() % 4) % 4, ' ');
    std::string glb = "glTF";
    auto u32 = [&](std::uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
    u32(2);
    u32(static_cast<std::uint32_t>(20 + padded.size()));
    u32(static_cast<std::uint32_t>(padded.size()));
    u32(0x4E4F534A);
    glb += padded;
    EXPECT_NE(Load(glb, "spoilt.glb").find("values nested deeper than 64 levels"), std::string::npos);

    // A chain of 10,000 nodes, each the only child of the one before.
    json chain = Room();
    json nodes = json::array();
    for (int i = 0; i < 10000; ++i) {
        json n{{"name", std::string("N").append(std::to_string(i))}};
        if (i + 1 < 10000) n["children"] = {i + 1};
        nodes.push_back(n);
    }
    chain["nodes"] = nodes;
    EXPECT_NE(Load(chain.dump()).find("the node tree is deeper than 64 levels"), std::string::npos);
}

TEST_F(SceneLimits, OnlyRegularFilesOfBoundedSizeAreRead) {
    path_ = dataDir() + "/pipe.gltf";
    ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0);
    std::string error;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(LoadSceneFile(*std::make_unique<Scene>("x"), path_, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5))
        << "a pipe must not be waited on";

    // A buffer that is a link to an endless device is not read either.
    json d = Room();
    std::filesystem::create_symlink("/dev/zero", dataDir() + "/zero.bin");
    d["buffers"] = {{{"uri", "zero.bin"}, {"byteLength", 12}}};
    EXPECT_NE(Load(d.dump()).find("not a regular file"), std::string::npos);
}

TEST_F(SceneLimits, NavigationLeavesOutFlatBoxesAndRefusesAHugeLevel) {
    // A box scaled to 0 is a triangle soup without area: left out with a warning, the rest builds.
    json d = Room();
    d["nodes"][0]["children"] = {1, 2, 3, 4};
    json flat = Box("Flat", {2, 0.5, 2}, {1, 1, 1});
    flat["scale"] = {0, 0, 0};
    d["nodes"].push_back(flat);
    Log::ClearHistory();
    ASSERT_EQ(Load(d.dump()), "");
    EXPECT_TRUE(NavWorld::Active()->hasMesh());
    EXPECT_TRUE(NavMesh::IsOnMesh({-3, 0, -3}));
    EXPECT_TRUE(Log::Contains("triangle(s) without area"));

    // A floor of 3000 x 3000 would ask Recast for a grid of 400 million cells.
    json huge = Room();
    huge["nodes"][1]["extras"]["components"][0]["size"] = {3000, 0.2, 3000};
    Log::ClearHistory();
    ASSERT_EQ(Load(huge.dump()), "");
    EXPECT_FALSE(NavWorld::Active()->hasMesh());
    EXPECT_TRUE(Log::Contains("the level is too large to navigate"));

    // Static colliders all in one slab thinner than a cell: Recast's grid would have no column.
    json slab = Room();
    slab["nodes"][1]["extras"]["components"][0]["size"] = {0.01, 2, 12};
    Log::ClearHistory();
    ASSERT_EQ(Load(slab.dump()), "");
    EXPECT_FALSE(NavWorld::Active()->hasMesh());
    EXPECT_TRUE(Log::Contains("thinner than one cell"));
}

TEST_F(SceneLimits, AColliderOutsideTheWorldIsLeftOutOfThePhysicsUntilItIsBack) {
    ASSERT_EQ(Load(Room().dump()), "");
    GameObject* floor = scene().Find("Floor");
    PhysicsWorld* world = PhysicsWorld::Active();
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
    Log::ClearHistory();
    // Bullet's broadphase would corrupt its heap on these (seen at the world's teardown).
    for (float far : {1e37f, 3.4028235e38f, -1e20f}) {
        floor->transform()->SetPosition({0, far, 0});
        world->SyncAll(true);
        engine().RunFrames(2);
    }
    EXPECT_TRUE(Log::Contains("reaches outside the world"));
    EXPECT_FALSE(Physics::Raycast({0, 3e38f, 0}, {0, -1, 0}, 1e38f));
    floor->transform()->SetPosition({0, -0.1f, 0});
    world->SyncAll(true);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
    // The level's extent is the floor grown by the margin.
    Bounds level = world->LevelBounds();
    EXPECT_NEAR(level.max().x, 6 + WorldLimits::kLevelMargin, 1e-3);
    EXPECT_FALSE(level.Contains({0, 1e37f, 0}));
}

}  // namespace
}  // namespace nyx
