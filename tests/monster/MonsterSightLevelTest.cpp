// The shipped house: the hunting monster sees the player in the cone in front of it, up to its
// range, and not behind it however close.
#include <gtest/gtest.h>

#include "monster/Evil.h"
#include "platform/ai/PerceptionAgent.h"
#include "platform/app/Console.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace nyx {
namespace {

class MonsterSightInTheHouse : public test::EngineTest {};

TEST_F(MonsterSightInTheHouse, SeesInFrontAlongTheHallNotBehind) {
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
    RunCommand("wait 1");  // the level's start-up
    Evil* evil = FindObjectOfType<Evil>();
    ASSERT_NE(evil, nullptr);
    PerceptionAgent* agent = evil->GetComponent<PerceptionAgent>();
    ASSERT_NE(agent, nullptr);
    struct Case {
        const char* what;
        float z;  // the player along the ground-floor hall; the monster stands at 20 facing north
        bool chased;
    };
    const Case cases[] = {
        {"in front, 6 m", 26, true},
        {"in front, 14 m", 34, true},
        {"behind, 2 m", 18, false},
        {"behind, 8 m", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunCommand("monster sleep");
        RunCommand("monster wake");
        RunCommand("monster freeze");  // it stands where it is put
        RunCommand("monster teleport 4.5 -7.1 20");
        evil->transform()->SetRotation(Quaternion::Euler(0, 0, 0));
        RunCommand("teleport 4.5 -5.6 " + std::to_string(c.z));
        RunCommand("wait 1");
        EXPECT_EQ(agent->state == AgentState::Chase, c.chased) << AgentStateName(agent->state);
    }
}

}  // namespace
}  // namespace nyx
