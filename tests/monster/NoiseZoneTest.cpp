#include <gtest/gtest.h>

#include "monster/InvisibleArea.h"
#include "monster/MonsterFixture.h"
#include "monster/NoiseZone.h"
#include "monster/NoiseZone2D.h"

namespace nyx {
namespace {

class NoiseZones : public test::MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        evil->awakeMonster();
        GameObject* go = scene().CreateGameObject("Creaky Floor");
        go->transform()->SetPosition({kRing, 0, 10});  // 10 units from the monster
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        creak = go->AddComponent<AudioSource>();
        creak->clip = AssetRef<AudioClip>(AudioClip::Make("sounds/creak", 1));
        zone = go->AddComponent<NoiseZone>();
    }
    /// The player steps into the zone (the trigger reaction, as the physics step delivers it).
    void Step() { zone->OnTriggerEnter(*controller); }
    /// Whether the zone sounded since the last call (the monster was alerted and the sound plays).
    bool Sounded() {
        bool alerted = agent->state == AgentState::Alert;
        bool played = creak->isPlaying();
        EXPECT_EQ(alerted, played) << "alert and sound go together";
        agent->ChangeState(AgentState::Patrol);
        creak->Stop();
        return alerted;
    }
    AudioSource* creak = nullptr;
    NoiseZone* zone = nullptr;
};

TEST_F(NoiseZones, FirstFrameRuleAndCoolDown) {
    Step();  // the zone has not had its first per-frame step: the timer is still 0
    EXPECT_FALSE(Sounded());
    Frames(1);
    Step();
    EXPECT_TRUE(Sounded());
    EXPECT_FLOAT_EQ(zone->currentTimer(), -4);
    Frames(120);  // 2 s later: resting, and the rest time is not restarted
    Step();
    EXPECT_FALSE(Sounded());
    Frames(121);  // just over 4 s after the sound
    Step();
    EXPECT_TRUE(Sounded());
}

TEST_F(NoiseZones, OnlyAVisionTargetSetsItOffVisibleOrNot) {
    Frames(1);
    zone->OnTriggerEnter(*Volume("Rat", "Untagged"));
    EXPECT_FALSE(Sounded());
    target->visible = false;  // an invisible player still makes the floor creak
    Step();
    EXPECT_TRUE(Sounded());
}

TEST_F(NoiseZones, AlertReachesAgentsStrictlyInsideTheRange) {
    auto makeAgent = [&](const char* name, Vector3 at) {
        GameObject* go = scene().CreateGameObject(name);
        go->transform()->SetPosition(at);
        auto* a = go->AddComponent<PerceptionAgent>();
        go->AddComponent<PerceptionVision>();
        a->ChangeState(AgentState::Patrol);
        return a;
    };
    PerceptionAgent* atEdge = makeAgent("At the edge", {kRing, 0, 30});      // exactly 20 away
    PerceptionAgent* inside = makeAgent("Just inside", {kRing, 0, 29.99f});  // slightly closer
    Frames(1);
    agent->ChangeState(AgentState::Patrol);
    zone->TriggerNoise();
    EXPECT_EQ(atEdge->state, AgentState::Patrol);
    EXPECT_EQ(inside->state, AgentState::Alert);
    EXPECT_EQ(agent->state, AgentState::Alert);  // the monster at 10 units
}

TEST_F(NoiseZones, ChasingMonsterIgnoresTheNoise) {
    Frames(1);
    agent->Chase(target);
    Step();
    EXPECT_EQ(agent->state, AgentState::Chase);
    EXPECT_TRUE(creak->isPlaying());
}

TEST_F(NoiseZones, EffectAppearsAboveTheZoneWithItsOwnRotation) {
    GameObject* templates = scene().CreateGameObject("Templates");
    templates->SetActive(false);
    GameObject* dust = scene().CreateGameObject("Dust", templates->transform());
    dust->transform()->SetEulerAngles({0, 90, 0});
    zone->noise_fx = dust;
    Frames(1);
    Step();
    GameObject* copy = nullptr;
    for (auto& go : scene().objects())
        if (go->name == "Dust" && go.get() != dust) copy = go.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform()->position(), (Vector3{kRing, 1, 10}));
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 90, 1e-3);
}

TEST_F(NoiseZones, FlatTwinMeasuresEarshotInThePlane) {
    GameObject* go = scene().CreateGameObject("Flat Creak");
    go->transform()->SetPosition({kRing, 15, 100});  // far along z, 15 above the monster in the plane
    auto* flat = go->AddComponent<NoiseZone2D>();
    flat->alert_range = 16;
    Frames(1);
    agent->ChangeState(AgentState::Patrol);
    flat->OnTriggerEnter(*Volume("Rat", "Untagged"));
    EXPECT_EQ(agent->state, AgentState::Patrol);
    flat->OnTriggerEnter(*controller);
    EXPECT_EQ(agent->state, AgentState::Alert);
    EXPECT_FLOAT_EQ(flat->currentTimer(), -4);
}

class HidingPlaces : public test::MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        evil->awakeMonster();
        GameObject* go = scene().CreateGameObject("Wardrobe");
        go->transform()->SetPosition({25, 1, 25});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
        area = go->AddComponent<InvisibleArea>();
        area->playerVisionTarget = target;
        area->monsterEvil = evil;
    }
    InvisibleArea* area = nullptr;
};

TEST_F(HidingPlaces, HidingEndsAChaseAndLeavingMakesThePlayerVisible) {
    Frames(1);
    agent->Chase(target);
    area->OnTriggerEnter(*Volume("Rat", "Untagged"));  // not the player: ignored
    EXPECT_EQ(agent->state, AgentState::Chase);
    EXPECT_TRUE(target->visible);

    area->OnTriggerEnter(*controller);
    EXPECT_FALSE(target->visible);
    EXPECT_EQ(agent->state, AgentState::Patrol);
    EXPECT_EQ(vision->seenTarget.get(), nullptr);

    area->OnTriggerExit(*controller);
    EXPECT_TRUE(target->visible);
}

TEST_F(HidingPlaces, PhysicsDeliversTheVolumeCrossings) {
    // The player's body walks into the wardrobe volume and out again through the physics world.
    PutPlayer({25, kPlayerY, 25});
    Frames(2);
    EXPECT_FALSE(target->visible);
    PutPlayer({28, kPlayerY, 28});
    Frames(2);
    EXPECT_TRUE(target->visible);
}

}  // namespace
}  // namespace nyx
