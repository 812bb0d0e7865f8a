// Navigation meshes baked with the scene file: taken when made from the same geometry, built
// again (and the scene still walkable) when the geometry changed or the file is damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/core/Asset.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/HouseFixture.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/BoxCollider.h"

namespace nyx {
namespace {

namespace fs = std::filesystem;

// Loads one house, built in code, again and again with the asset root in the test's own data
// folder, so that a test can save, damage or delete the baked file between two loads and see which
// way the mesh came.
class NavBake : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        Assets::SetRoot(dataDir());
        fs::create_directories(dataDir() + "/scenes");
        // The builder reads extraCrate at each build, so set the flag before loading. The crate
        // covers x 11 to 12 and z -5.5 to -4.5: enough to change the geometry, yet clear of the
        // path's start at x = 10.
        SceneManager::RegisterBuilder("BakedHouse", [this](Scene& s, std::string&) {
            test::BuildHouse(s);
            if (extraCrate) {
                GameObject* crate = s.CreateGameObject("Crate");
                crate->transform()->SetPosition(test::kEastRoom + Vector3{1.5f, 0.5f, 0});
                crate->AddComponent<BoxCollider>()->size = {1, 1, 1};
            }
            return true;
        });
    }
    void TearDown() override {
        Assets::SetRoot("");
        test::EngineTest::TearDown();
    }
    // The reference is to the world active after this load, so take it anew after the next one.
    NavWorld& Load() {
        std::string err;
        EXPECT_TRUE(engine().scenes().LoadNow("BakedHouse", err)) << err;
        return *NavWorld::Active();
    }
    std::vector<Vector3> Way() {
        std::vector<Vector3> corners;
        EXPECT_TRUE(NavMesh::CalculatePath(test::kEastRoom, test::kUpstairs, corners));
        return corners;
    }
    static std::vector<char> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::vector<char>& bytes) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    bool extraCrate = false;
};

TEST_F(NavBake, TheBakedMeshStandsInForTheBuildOnlyForItsOwnGeometry) {
    std::string path = BakedPath("BakedHouse");
    ASSERT_FALSE(Load().fromBake());
    std::vector<Vector3> built = Way();
    std::string err;
    ASSERT_TRUE(NavWorld::Active()->SaveBaked(path, err)) << err;
    const std::vector<char> good = Bytes(path);

    // Only the saved file is new since the first load, so a mesh from the bake must give the same
    // corners as the built one.
    ASSERT_TRUE(Load().fromBake());
    std::vector<Vector3> baked = Way();
    ASSERT_EQ(baked.size(), built.size());
    for (size_t i = 0; i < built.size(); ++i)
        EXPECT_LT(Vector3::Distance(baked[i], built[i]), 1e-4f) << i;

    struct Case {
        const char* label;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"the geometry changed", [&] { extraCrate = true; }},
        {"the file is cut short", [&] { Write(path, std::vector<char>(good.begin(), good.begin() + 40)); }},
        {"the file is not a mesh", [&] { std::ofstream(path) << "not a navigation mesh"; }},
        {"the mesh data is garbage",
         [&] {
             std::vector<char> b = good;
             // Keeps the first 24 bytes and overwrites the rest with a fixed pattern that wraps at
             // 256: byte 37 gets 259, stored as 3. The length stays right, unlike in the case cut
             // short.
             for (size_t i = 24; i < b.size(); ++i)
                 b[i] = static_cast<char>(i * 7);
             Write(path, b);
         }},
        {"the file is gone", [&] { fs::remove(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both the flag and the file are put back before each case, so every failure to use the
        // bake has one cause and the order of the cases does not matter.
        extraCrate = false;
        Write(path, good);
        c.spoil();
        NavWorld& nav = Load();
        EXPECT_FALSE(nav.fromBake());
        // Refusing the bake is not enough: a mesh must have been built in its place, and the path
        // below needs one.
        ASSERT_TRUE(nav.hasMesh());
        EXPECT_FALSE(Way().empty());
    }
}

TEST(NavBakeShipped, TheLevelLoadsTheMeshBakedWithIt) {
    Assets::SetRoot("");
    std::string dir = test::TempDir("nav-shipped");
    {
        // The engine lives in an inner block so that it is destroyed before its data folder is
        // removed.
        EngineOptions o;
        o.dataDir = dir;
        Engine engine(o, std::make_unique<VirtualClock>(0));
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadNow("Level1", err)) << err;
        ASSERT_NE(NavWorld::Active(), nullptr);
        EXPECT_TRUE(NavWorld::Active()->fromBake())
            << "assets/scenes/Level1.nav is missing or out of date: run python3 tools/house/generate.py";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace nyx
