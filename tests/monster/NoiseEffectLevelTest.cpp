// The shipped house: walking into a noise zone (the w key held) puts up its dust effect
// above the zone, and the effect goes away again once it has played.
#include <gtest/gtest.h>

#include "platform/app/Console.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/ParticleSystem.h"

namespace nyx {
namespace {

class NoiseEffectInTheHouse : public test::EngineTest {
protected:
    /// Copies of the effect in the scene (the template under "Templates" is switched off).
    std::vector<GameObject*> Effects() {
        std::vector<GameObject*> out;
        for (auto& go : scene().objects())
            if (go->name == "Noise Effect" && go->activeInHierarchy()) out.push_back(go.get());
        return out;
    }
};

TEST_F(NoiseEffectInTheHouse, WalkingIntoTheBucketRaisesDustThatSettles) {
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
    RunCommand("wait 1");  // the level's start-up
    // South of the bucket in the ground floor, facing north, then one second forward.
    RunCommand("teleport 15 -5.6 8");
    RunCommand("look 0 0");
    RunCommand("frames 2");
    ASSERT_TRUE(Effects().empty());
    RunCommand("key w down");
    RunCommand("wait 1");
    RunCommand("key w up");
    std::vector<GameObject*> dust = Effects();
    ASSERT_EQ(dust.size(), 1u) << "one dust cloud for one step into the zone";
    Vector3 at = dust[0]->transform()->position();
    EXPECT_NEAR(at.x, 15, 0.01);
    EXPECT_NEAR(at.z, 11, 0.01);
    auto* ps = dust[0]->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    RunCommand("wait 3");
    EXPECT_EQ(Effects().size(), 1u) << "still raising dust";
    RunCommand("wait 4");  // five seconds of dust, a second for the last of it to settle
    EXPECT_TRUE(Effects().empty()) << "the dust cloud stays in the house for good";
}

}  // namespace
}  // namespace nyx
