// Skins in scene files: a broken one is refused with the node and what is wrong with it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TriangleFile.h"

namespace nyx {
namespace {

using SceneSkins = test::EngineTest;

// Each pass writes the triangle file anew, gives its node one damaged skin and expects the error
// to carry the node's path, the skin's index and the reason.
TEST_F(SceneSkins, BrokenSkinsAreRefused) {
    // The file has a single node, so joint 7 is out of range while joint 0 is valid. Accessor 0
    // holds positions, 3 floats per element where a bind matrix needs 16.
    struct Case {
        nlohmann::json skin;
        const char* says;
    } cases[] = {
        {{{"joints", nlohmann::json::array()}}, "needs 1 to 32 joints, has 0"},
        {{{"joints", {7}}}, "a joint names a node that is not in the scene"},
        {{{"joints", {0}}, {"inverseBindMatrices", 0}}, "must hold 16 floats per element"},
    };
    for (const Case& c : cases) {
        std::string path = test::WriteTriangle(dataDir());
        // The temporary stream closes with this statement, before the same path is opened for
        // writing.
        nlohmann::json d = nlohmann::json::parse(std::ifstream(path));
        d["skins"] = nlohmann::json::array({c.skin});
        d["nodes"][0]["skin"] = 0;
        std::ofstream(path) << d.dump();
        Scene s("test");
        s.BeginLoad();
        std::string error;
        EXPECT_FALSE(LoadSceneFile(s, path, error)) << c.says;
        EXPECT_NE(error.find("\"/Tri\": skin 0"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace nyx
