/*
 * Checks what the console says about a monster and what it can make it do. One test drives the
 * agent and reads the "monster" part of the state report; the other sends command lines and
 * compares the status, the printed text and the agent's own fields with fixed values. The commands
 * share one scene, so each starts from what the earlier ones left.
 */
#include <gtest/gtest.h>

#include "platform/ai/ArenaFixture.h"
#include "platform/app/Console.h"

namespace nyx {
namespace {

using MonsterConsole = test::ArenaTest;

TEST_F(MonsterConsole, StateDescribesTheMonster) {
    // The arena sets no patrol points, so the route is the monster's own position alone and the
    // reported index is 0.
    agent->BuildRoute();
    Frames(2);
    Json m = Console::State()["monster"];
    EXPECT_EQ(m["agentState"], "Patrol");
    EXPECT_EQ(m["routeIndex"], 0);
    EXPECT_TRUE(m["seenTarget"].is_null());
    EXPECT_EQ(m["visionEnabled"], true);
    EXPECT_EQ(m["agentEnabled"], true);
    EXPECT_EQ(m["paused"], false);
    EXPECT_EQ(m["pos"].size(), 3u);
    EXPECT_EQ(m["rot"].size(), 3u);
    agent->Chase(target);
    m = Console::State()["monster"];
    EXPECT_EQ(m["agentState"], "Chase");
    EXPECT_EQ(m["seenTarget"], "Player");
    for (const char* key : {"waitTimer", "walkSpeed", "runSpeed"})
        EXPECT_TRUE(m[key].is_number()) << key;
    // No agent, no part.
    scene().Destroy(monster);
    Frames(1);
    EXPECT_FALSE(Console::State().contains("monster"));
}

TEST_F(MonsterConsole, Commands) {
    struct Case {
        const char* line;
        const char* printed;
    };
    // Order matters: wake has to undo the sleep before it, and the last teleport, refused for want
    // of a mesh, must leave the monster at x = 5. That refusal still counts as Ok; only the text
    // tells.
    const Case cases[] = {
        {"monster sleep", "monster asleep"},
        {"monster wake", "monster awake"},
        {"monster freeze", "monster frozen"},
        {"monster teleport 5 0 -5", "monster at 5.00 0.00 -5.00"},
        {"teleport 3 1.5 2", "teleported Player to 3.00 1.50 2.00"},
        {"monster teleport 0 50 0", "monster teleport: no place on the navigation mesh near 0.00 50.00 0.00"},
    };
    for (const Case& c : cases) {
        CommandResult r = Console::Execute(c.line);
        EXPECT_EQ(r.status, CommandResult::Status::Ok) << c.line;
        EXPECT_EQ(r.line, c.printed);
        if (std::string(c.line) == "monster sleep") {
            EXPECT_TRUE(agent->paused());
            EXPECT_FALSE(vision->visionEnabled());
        }
        if (std::string(c.line) == "monster wake") {
            EXPECT_FALSE(agent->paused());
            EXPECT_TRUE(vision->visionEnabled());
        }
    }
    EXPECT_EQ(agent->walkSpeed, 0.0f);
    EXPECT_EQ(agent->runSpeed, 0.0f);
    EXPECT_NEAR(monsterPos().x, 5.0f, 0.05f);
    EXPECT_EQ(player->transform()->position(), (Vector3{3, 1.5f, 2}));
    EXPECT_TRUE(player->GetComponent<CharacterController>()->enabled());
    // In turn: no verb, an unknown verb, too few coordinates, coordinates that are not numbers, a
    // surplus word.
    for (const char* bad :
         {"monster", "monster dance", "monster teleport 1 2", "teleport a b c", "monster sleep now"})
        EXPECT_EQ(Console::Execute(bad).status, CommandResult::Status::Malformed) << bad;
}

}  // namespace
}  // namespace nyx
