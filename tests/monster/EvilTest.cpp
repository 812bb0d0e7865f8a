/*
 * Checks the monster from its single rules up to a whole hunt: the patrol route, the trigger
 * volumes, its own sound, sleeping and waking, the kill and the console commands. Many tests call
 * the monster's handlers directly with a hand-made collider or contact and run frames only where a
 * result needs time; the hunt and the touch test let navigation and physics bring the contact
 * about. The route depends on order: SavedStartPoint is set first, CreateWaypoint fills the patrol
 * path from it, and BuildRoute follows. Times are given in frames of 1/60 second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "monster/InvisibleArea.h"
#include "monster/MonsterFixture.h"
#include "monster/NoiseZone.h"
#include "platform/app/Console.h"
#include "platform/core/Log.h"

namespace nyx {
namespace {

using Monster = test::MonsterTest;

// Both ends are included, so Ascending(0, 19) has 20 entries; a from above to gives an empty list.
std::vector<int> Ascending(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// The points are numbered 0 to 36. The path leaves out the start itself and so has 36 entries,
// beginning with the next higher number and going on from 0 after 36.
TEST_F(Monster, PatrolPathListsTheOtherPointsInAscendingOrderWithWrapAround) {
    struct Case {
        int start;
        std::vector<int> path;
    };
    // For start 20 this is 21 to 36, 16 entries, followed by 0 to 19, 20 entries. Start 36 wraps
    // at once and start 0 not at all.
    std::vector<int> from20 = Ascending(21, 36);
    for (int i : Ascending(0, 19))
        from20.push_back(i);
    for (const Case& c : {Case{20, from20}, Case{36, Ascending(0, 35)}, Case{0, Ascending(1, 36)}}) {
        evil->SavedStartPoint = c.start;
        evil->CreateWaypoint();
        std::vector<int> path;
        for (auto& entry : agent->patrolPath)
            path.push_back(PointIndex(entry.ownerObject()));
        EXPECT_EQ(path, c.path) << "start " << c.start;
        Vector3 start = scene().Find("PatrolPoint " + std::to_string(c.start))->transform()->position();
        // CreateWaypoint also puts the monster on its start point right away, without a frame, and
        // gives the agent the same position.
        EXPECT_EQ(monsterGo->transform()->position(), start);
        EXPECT_EQ(agent->startPosition, start);
        EXPECT_EQ(evil->SavedStartPoint, c.start);  // a chosen start point is kept
    }
}

TEST_F(Monster, NewGameDrawsAStartAndARestoredStartRebuildsTheSameRoute) {
    // A value of -1 means that no start has been chosen, which makes CreateWaypoint draw one; the
    // draw lies between 5 and 20, both included.
    ASSERT_EQ(evil->SavedStartPoint, -1);
    evil->CreateWaypoint();
    agent->BuildRoute();
    int start = evil->SavedStartPoint;
    EXPECT_GE(start, 5);
    EXPECT_LE(start, 20);
    // Walk a few points along the route, then save what a save file keeps.
    agent->currentPatrolIndex = 7;
    // This is a copy of the list, so clearing the agent's path below leaves it whole for the
    // comparison.
    std::vector<Ref<GameObject>> route = agent->patrolPath;
    int savedIndex = agent->currentPatrolIndex;

    // A fresh level: the restore writes the saved start before the route is built.
    evil->SavedStartPoint = start;
    // The path is emptied and the monster moved away, so an equal route can come only from the
    // saved start point.
    agent->patrolPath.clear();
    monsterGo->transform()->SetPosition({3, 0, 3});
    evil->CreateWaypoint();
    agent->BuildRoute();
    // The index is restored after the route has been built, as in a load. With start 20 and index
    // 7, the check below reads path entry 6, which is point 27, or (20 + 7) % 37.
    agent->currentPatrolIndex = savedIndex;
    EXPECT_EQ(agent->patrolPath, route);
    // Route entry 0 is the start point, entry i the patrol path's entry i - 1.
    EXPECT_EQ(PointIndex(agent->patrolPath[static_cast<size_t>(savedIndex - 1)]), (start + savedIndex) % 37);

    // A damaged save's start point is replaced by a fresh draw.
    Log::ClearHistory();
    // The highest point is 36, so 99 names none. It is reported in the log and replaced by a draw
    // from the same range as in a new game.
    evil->SavedStartPoint = 99;
    evil->CreateWaypoint();
    EXPECT_TRUE(Log::Contains("saved start point 99 is not a patrol point"));
    EXPECT_GE(evil->SavedStartPoint, 5);
    EXPECT_LE(evil->SavedStartPoint, 20);
}

TEST_F(Monster, StairsWidenTheVisionAndLeavingSetsTheHouseValues) {
    // These differ from the values expected after leaving, which shows that leaving writes fixed
    // numbers and does not bring back what was there before.
    vision->visionAngle = 90;  // whatever the scene configured
    vision->visionRange = 30;
    Collider* stairs = Volume("Stairs Volume", "StairsTrigger");
    // The second round enters from the house values instead of the scene's, and must give the same
    // results.
    for (int round = 0; round < 2; ++round) {
        evil->OnTriggerEnter(*stairs);
        EXPECT_TRUE(evil->onStairs);
        // The order is angle, range, near range, height above, height below. On the stairs the
        // monster sees all round and further up and down, but only 5 units far instead of 15.
        EXPECT_EQ((std::vector<float>{vision->visionAngle, vision->visionRange, vision->nearRange,
                                      vision->heightAbove, vision->heightBelow}),
                  (std::vector<float>{360, 5, 5, 3, 3}));
        evil->OnTriggerExit(*stairs);
        EXPECT_FALSE(evil->onStairs);
        EXPECT_EQ((std::vector<float>{vision->visionAngle, vision->visionRange, vision->nearRange,
                                      vision->heightAbove, vision->heightBelow}),
                  (std::vector<float>{145, 15, 15, 0.5f, 2.5f}));
    }
}

TEST_F(Monster, FloorVolumesAndThePlayersVisionSetTheirFlags) {
    Collider* one = Volume("Ground", "Floor1Trigger");
    Collider* two = Volume("Upper", "Floor2Trigger");
    // This volume carries no tag of its own, so unlike the floors it cannot be recognised by its
    // tag.
    Collider* sight = Volume("PlayerVision", "Untagged");
    evil->OnTriggerEnter(*one);
    evil->OnTriggerEnter(*sight);
    EXPECT_TRUE(evil->onFloorOne);
    EXPECT_FALSE(evil->onFloorTwo);
    EXPECT_TRUE(player->seeingMonster);
    // The upper volume is entered before the lower one is left, as when two volumes overlap;
    // leaving the first must clear only its own flag.
    evil->OnTriggerEnter(*two);
    evil->OnTriggerExit(*one);
    evil->OnTriggerExit(*sight);
    EXPECT_FALSE(evil->onFloorOne);
    EXPECT_TRUE(evil->onFloorTwo);
    EXPECT_FALSE(player->seeingMonster);
}

TEST_F(Monster, OwnSoundFollowsTheFloorRule) {
    struct Case {
        bool playSound, stairs, m1, m2, p1, p2;
        float volume;
        const char* what;
    };
    // All six rows fit one rule: the volume is 1 when playSound is set and the monster is on the
    // stairs or both onFloorTwo flags are equal, and 0 otherwise.
    const Case cases[] = {
        {true, false, true, false, false, true, 0, "monster downstairs, player upstairs"},
        {true, false, false, true, true, false, 0, "monster upstairs, player downstairs"},
        {true, false, true, false, true, false, 1, "same floor"},
        {true, false, true, false, false, false, 1, "player in no floor volume: the upper flags are equal"},
        {true, true, true, false, false, true, 1, "monster on the stairs hears everywhere"},
        {false, true, true, false, true, false, 0, "asleep: silent whatever the floors"},
    };
    for (const Case& c : cases) {
        evil->playSound = c.playSound;
        evil->onStairs = c.stairs;
        evil->onFloorOne = c.m1;
        evil->onFloorTwo = c.m2;
        player->onFloorOne = c.p1;
        player->onFloorTwo = c.p2;
        // The start value 0.5 is neither of the expected results, so the frame that follows has to
        // write the volume in every case.
        sound->volume = 0.5f;
        Frames(1);
        EXPECT_EQ(sound->volume, c.volume) << c.what;
    }
}

TEST_F(Monster, ForgotPlayerActsOnlyWhileChasing) {
    for (AgentState s : {AgentState::None, AgentState::Patrol, AgentState::Alert}) {
        agent->ChangeState(s);
        // The target is set by hand so that a call outside a chase has something it could wrongly
        // clear.
        vision->seenTarget = target;
        evil->ForgotPlayer();
        EXPECT_EQ(agent->state, s) << AgentStateName(s);
        EXPECT_EQ(vision->seenTarget.get(), target) << AgentStateName(s);
    }
    agent->Chase(target);
    ASSERT_EQ(agent->state, AgentState::Chase);
    // Only from Chase does forgetting send the agent back to Patrol and drop the seen target.
    evil->ForgotPlayer();
    EXPECT_EQ(agent->state, AgentState::Patrol);
    EXPECT_EQ(vision->seenTarget.get(), nullptr);
}

TEST_F(Monster, SleepingAndWakingSwitchTheAgentAndTheClips) {
    evil->awakeMonster();
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("Walking"));
    // The speed is lowered so that the 2 found after the second waking proves that choosing the
    // walking clip sets it anew.
    anim->states()[0].speed = 1;
    evil->sleepMonster();
    EXPECT_FALSE(vision->visionEnabled());
    EXPECT_TRUE(agent->paused());
    EXPECT_EQ(agent->state, AgentState::None);
    EXPECT_FALSE(evil->playSound);
    // 14 frames are about 0.233 seconds, just short of the 0.25; the two frames after them reach
    // 0.267, and the state has changed.
    Frames(14);  // the walking clip goes on until the waiting clip is chosen after 0.25 s
    EXPECT_EQ(evil->currentState, Evil::State::Walking);
    Frames(2);
    EXPECT_EQ(evil->currentState, Evil::State::Waiting);
    // The clip is checked one frame after the state, which gives the animation time to follow it.
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("Waiting"));
    EXPECT_EQ(agent->state, AgentState::None);  // no patrol while the vision is off

    evil->awakeMonster();
    EXPECT_TRUE(evil->playSound);
    EXPECT_TRUE(vision->visionEnabled());
    EXPECT_FALSE(agent->paused());
    EXPECT_EQ(agent->state, AgentState::Patrol);
    EXPECT_FLOAT_EQ(anim->states()[0].speed, 2);  // set again every time walking is chosen
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("Walking"));
}

// Everything checked before the loop happens inside the contact call itself; the scream, the
// attack, the slash and the blood follow at set moments of game time.
TEST_F(Monster, KillTimeline) {
    evil->awakeMonster();
    Frames(2);
    Collision contact;
    contact.collider = controller;
    // Read before the contact, so all the moments below count from the touch.
    double t0 = Time::timeDouble();
    evil->OnCollisionEnter(contact);

    EXPECT_TRUE(evil->gameOver);
    EXPECT_TRUE(gm->gameOverVar);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(controller->enabled());
    EXPECT_FALSE(vision->visionEnabled());
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(sound->loop);
    EXPECT_TRUE(anim->IsPlaying("Screaming"));
    Vector3 toPlayer = player->transform()->position() - monsterGo->transform()->position();
    // The height difference is dropped, since the monster turns only about the vertical axis and
    // stays upright.
    toPlayer.y = 0;
    Vector3 facing = monsterGo->transform()->forward();
    EXPECT_NEAR(Vector3::Angle(facing, toPlayer), 0, 0.01f);  // turned to the player, upright
    EXPECT_NEAR(facing.y, 0, 1e-6);

    // A second contact starts nothing more.
    size_t routines = engine().routines().count();
    // The kill has already set gameOver, so the same contact must not start a second timeline
    // beside the first; the number of running routines shows it.
    evil->OnCollisionEnter(contact);
    EXPECT_EQ(engine().routines().count(), routines);

    // A time of -1 means not seen yet. Each step is recorded once, at the first frame that shows
    // it, and one that never comes keeps -1 and fails the lower bound below.
    struct Event {
        const char* what;
        double at = -1;
    };
    Event screamed{"scream"}, attacked{"attack"}, slashed{"slash"}, bled{"blood"};
    // The last expected step is at 1.70, so 2.5 seconds of game time leave room for a late one to
    // be reported with its time.
    while (Time::timeDouble() - t0 < 2.5) {
        Frames(1);
        double t = Time::timeDouble() - t0;
        if (screamed.at < 0 && scream->isPlaying()) screamed.at = t;
        if (attacked.at < 0 && anim->IsPlaying("Attacking")) {
            attacked.at = t;
            EXPECT_FLOAT_EQ(Time::timeScale(), 0.75f);
            EXPECT_FLOAT_EQ(anim->states()[4].speed, 1);
        }
        // The contact stopped this source, so its playing again marks the slash.
        if (slashed.at < 0 && sound->isPlaying()) {
            slashed.at = t;
            EXPECT_EQ(sound->clip, hitClip);
            EXPECT_FLOAT_EQ(sound->volume, 1);
        }
        if (bled.at < 0 && blood->activeSelf()) bled.at = t;
    }
    // Each step lands within one frame of game time after its moment.
    const double frame = 1.0 / 60.0;
    for (auto [e, at] : {std::pair{screamed, 0.25}, {attacked, 1.35}, {slashed, 1.60}, {bled, 1.70}}) {
        EXPECT_GE(e.at, at - 1e-6) << e.what;
        EXPECT_LT(e.at, at + frame + 1e-6) << e.what;
    }
    EXPECT_TRUE(player->dead);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.75f);            // never restored here
    EXPECT_EQ(evil->currentState, Evil::State::Walking);  // the kill plays its clips directly
}

TEST_F(Monster, ContactKillsASleepingMonstersPreyButOnlyThePlayer) {
    evil->sleepMonster();
    // Twenty frames pass the 0.25 seconds after which the waiting clip is chosen, so the monster
    // is fully at rest when touched.
    Frames(20);
    Collision other;
    other.collider = Volume("Crate", "Untagged");
    evil->OnCollisionEnter(other);
    EXPECT_FALSE(evil->gameOver);

    Collision contact;
    contact.collider = controller;
    evil->OnCollisionEnter(contact);
    EXPECT_TRUE(evil->gameOver);
    Frames(2);
    EXPECT_TRUE(player->dead);
}

// A player who is already dead makes the contact do nothing: no game over is set and the
// controller stays enabled.
TEST_F(Monster, DeadPlayerIsNotKilledAgain) {
    player->dead = true;
    Collision contact;
    contact.collider = controller;
    evil->OnCollisionEnter(contact);
    EXPECT_FALSE(evil->gameOver);
    EXPECT_TRUE(controller->enabled());
}

// The whole hunt through the real agent, navigation and physics: patrol, a noise, a chase, hiding,
// and the kill by bodily contact.
TEST_F(Monster, HuntsHearsChasesGivesUpAndKillsInTheRoom) {
    // A fixed start makes the route known: the first point to walk to is PatrolPoint 1, which the
    // distance check below relies on.
    evil->SavedStartPoint = 0;
    evil->CreateWaypoint();
    agent->BuildRoute();
    evil->awakeMonster();
    Vector3 start = monsterGo->transform()->position();
    Frames(120);
    EXPECT_EQ(agent->state, AgentState::Patrol);
    Vector3 next = scene().Find("PatrolPoint 1")->transform()->position();
    // Being nearer by more than one unit shows real walking, not just a small shift of position.
    EXPECT_LT(Vector3::Distance(monsterGo->transform()->position(), next),
              Vector3::Distance(start, next) - 1);
    EXPECT_TRUE(anim->IsPlaying("Walking"));

    // A noise 8 units away brings the monster there.
    GameObject* creak = scene().CreateGameObject("Creak");
    Vector3 spot = monsterGo->transform()->position() + Vector3{-8, 0, 0};
    creak->transform()->SetPosition(spot);
    auto* zone = creak->AddComponent<NoiseZone>();
    // The agent is already in Alert on the next line without a frame between, so the noise reaches
    // it within this call.
    zone->TriggerNoise();
    EXPECT_EQ(agent->state, AgentState::Alert);
    // RunUntil gives back the seconds used, so a result below the limit of 10 means that the
    // monster got within 1.5 units of the noise in time.
    float walked =
        RunUntil([&] { return Vector3::Distance(monsterGo->transform()->position(), spot) < 1.5f; }, 10);
    EXPECT_LT(walked, 10) << "the monster never came to the noise";

    // The player in plain sight is chased.
    auto inFront = [&](float distance) {
        Vector3 at = monsterGo->transform()->position();
        Vector3 f = monsterGo->transform()->forward();
        // Flattening and normalising the direction makes distance a purely horizontal length,
        // while the height comes from kPlayerY.
        f.y = 0;
        f = f.normalized();
        return Vector3{at.x + f.x * distance, kPlayerY, at.z + f.z * distance};
    };
    PutPlayer(inFront(6));
    EXPECT_LT(RunUntil([&] { return agent->state == AgentState::Chase; }, 3), 3) << "never saw the player";

    // Hiding ends the chase at once and keeps the player unseen.
    GameObject* wardrobe = scene().CreateGameObject("Wardrobe");
    // The trigger box is put around the player where he stands, so he is hidden without moving.
    wardrobe->transform()->SetPosition(player->transform()->position());
    auto* box = wardrobe->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1.5f, 2.5f, 1.5f};
    auto* area = wardrobe->AddComponent<InvisibleArea>();
    area->playerVisionTarget = target;
    area->monsterEvil = evil;
    // The physics needs frames to notice the overlap, after which the area makes the target
    // invisible and the chase ends.
    Frames(2);
    EXPECT_FALSE(target->visible);
    EXPECT_NE(agent->state, AgentState::Chase);
    // A further second shows that the monster, still near, does not pick the chase up again.
    Frames(60);
    EXPECT_NE(agent->state, AgentState::Chase);

    // Out of hiding, in front of the monster again and standing still: the chase comes back and the
    // contact kills.
    PutPlayer(inFront(5));
    // Nothing here calls OnCollisionEnter: the monster has to see the player, walk up and touch
    // him for the game to end.
    EXPECT_LT(RunUntil([&] { return evil->gameOver; }, 10), 10) << "the chase never reached the player";
    EXPECT_TRUE(target->visible);
    Frames(2);
    EXPECT_TRUE(player->dead);
    EXPECT_TRUE(gm->gameOverVar);
}

TEST_F(Monster, TouchKillsASleepingOrFrozenMonstersPrey) {
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "asleep");
        if (frozen) {
            // The first round ends with the game over, so the second needs a new level. SetUp also
            // replaces the fixture's pointers, so nothing read before it may be used after it.
            TearDown();  // a fresh room
            SetUp();
            evil->awakeMonster();
            ASSERT_EQ(Console::Execute("monster freeze").line, "monster frozen");
        } else {
            evil->sleepMonster();
        }
        Frames(30);
        Vector3 m = monsterGo->transform()->position();
        // At 0.85 units the bodies touch, so the contact comes from the physics although the
        // monster itself does not walk.
        PutPlayer({m.x + 0.85f, kPlayerY, m.z});  // body against body
        Frames(2);
        EXPECT_TRUE(evil->gameOver);
    }
}

TEST_F(Monster, ConsoleSleepAndWakeGoThroughTheMonster) {
    ASSERT_EQ(Console::Execute("monster wake").line, "monster awake");
    EXPECT_TRUE(evil->playSound);
    EXPECT_EQ(agent->state, AgentState::Patrol);
    ASSERT_EQ(Console::Execute("monster sleep").line, "monster asleep");
    EXPECT_FALSE(evil->playSound);
    EXPECT_EQ(agent->state, AgentState::None);
    EXPECT_TRUE(agent->paused());
    EXPECT_TRUE(nav->isStopped);
    // 16 frames are about 0.267 seconds, just past the 0.25 after which a sleeping monster changes
    // to Waiting.
    Frames(16);
    EXPECT_EQ(evil->currentState, Evil::State::Waiting);
}

TEST_F(Monster, StateLineShowsTheMonster) {
    // Starting from the last point gives the path 0 to 35, so in the state each entry equals its
    // own index and both ends are easy to check.
    evil->SavedStartPoint = 36;
    evil->CreateWaypoint();
    evil->awakeMonster();
    Frames(1);
    Json m = Console::State()["monster"];
    EXPECT_EQ(m["currentState"], "Walking");
    EXPECT_EQ(m["playSound"], true);
    EXPECT_EQ(m["SavedStartPoint"], 36);
    EXPECT_EQ(m["gameOver"], false);
    ASSERT_EQ(m["patrolPath"].size(), 36u);
    EXPECT_EQ(m["patrolPath"][0], 0);
    EXPECT_EQ(m["patrolPath"][35], 35);
    EXPECT_EQ(m["animation"]["clip"], "Walking");
}

}  // namespace
}  // namespace nyx
