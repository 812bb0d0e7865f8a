#pragma once
// A small level for the monster: a 60 x 60 floor with the 37 patrol points on a ring of radius 20,
// the player in a far corner, the monster with its six clips, its sound, kinematic body, collider,
// navigation agent and perception agent, and a session controller that only serves as the target
// of the kill's calls (its own level start is switched off).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "monster/Evil.h"
#include "platform/ai/PerceptionAgent.h"
#include "platform/animation/Animation.h"
#include "platform/animation/CameraPathAnimator.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "player/Player.h"
#include "session/GameMaster.h"

namespace nyx::test {

class MonsterTest : public EngineTest {
protected:
    static constexpr const char* kClipNames[6] = {"Walking", "Running",   "Waiting",
                                                  "Dying",   "Attacking", "Screaming"};
    static constexpr float kPlayerY = 1.08f;  // a default controller's centre standing on the floor
    static constexpr float kRing = 20;        // radius of the patrol ring, units

    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::RegisterBuilder("MonsterRoom", [](Scene& s, std::string&) {
            Build(s);
            return true;
        });
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("MonsterRoom", error)) << error;
        Time::SetTimeScale(1);  // undo the session controller's creation step
        Scene& s = scene();
        blood = s.FindIncludingInactive("Blood");
        gm = GameMaster::Find();
        GameObject* p = s.Find("Player");
        player = p->GetComponent<Player>();
        controller = p->GetComponent<CharacterController>();
        target = p->GetComponent<VisionTarget>();
        monsterGo = s.Find("Evil");
        anim = monsterGo->GetComponent<Animation>();
        sound = monsterGo->GetComponent<AudioSource>();
        body = monsterGo->GetComponent<Rigidbody>();
        nav = monsterGo->GetComponent<NavMeshAgent>();
        agent = monsterGo->GetComponent<PerceptionAgent>();
        vision = monsterGo->GetComponent<PerceptionVision>();
        evil = monsterGo->GetComponent<Evil>();
        scream = evil->finalScream;
        hitClip = evil->enemyHitClip;
    }

    static void Build(Scene& s) {
        GameObject* floor = s.CreateGameObject("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {60, 1, 60};
        for (int i = 0; i < Evil::waypointCount; ++i) {
            float a = static_cast<float>(i) * 2 * kPi / Evil::waypointCount;
            s.CreateGameObject("PatrolPoint " + std::to_string(i))
                ->transform()
                ->SetPosition({kRing * std::cos(a), 0, kRing * std::sin(a)});
        }

        GameObject* cam = s.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        GameObject* blood = s.CreateGameObject("Blood");
        blood->SetActive(false);
        auto* gm = cam->AddComponent<GameMaster>();
        gm->SetEnabled(false);  // no level start: only GameOver and PlayBlood are used here
        gm->blood = blood;

        GameObject* p = s.CreateGameObject("Player");
        p->tag = "Player";
        p->transform()->SetPosition({28, kPlayerY, 28});
        p->AddComponent<CharacterController>();
        auto* player = p->AddComponent<Player>();
        auto* target = p->AddComponent<VisionTarget>();
        gm->player = player;

        GameObject* m = s.CreateGameObject("Evil");
        m->transform()->SetPosition({kRing, 0, 0});
        auto* anim = m->AddComponent<Animation>();
        anim->playAutomatically = false;
        for (const char* name : kClipNames)
            anim->AddClip(AnimationClip::Make(name, 1, WrapMode::Loop));
        m->AddComponent<AudioSource>()->loop = true;
        m->AddComponent<Rigidbody>()->isKinematic = true;
        auto* capsule = m->AddComponent<CapsuleCollider>();
        capsule->center = {0, 1, 0};
        capsule->radius = 0.4f;
        m->AddComponent<NavMeshAgent>();
        auto* agent = m->AddComponent<PerceptionAgent>();
        agent->lookAroundChance = 0;
        m->AddComponent<PerceptionVision>();
        auto* evil = m->AddComponent<Evil>();
        evil->gm = gm;
        auto* scream = s.CreateGameObject("Final Scream")->AddComponent<AudioSource>();
        scream->clip = AssetRef<AudioClip>(AudioClip::Make("sounds/scream", 2));
        evil->finalScream = scream;
        evil->enemyHitClip = AssetRef<AudioClip>(AudioClip::Make("sounds/hit", 1));

        player->monsterTransform = m->transform();
        player->dieEffectOne = DeathPath(s, "Death Path One");
        player->dieEffectTwo = DeathPath(s, "Death Path Two");
        gm->monster = agent;
        gm->monsterEvil = evil;
        gm->playerVisionTarget = target;
    }

    static CameraPathAnimator* DeathPath(Scene& s, const std::string& name) {
        auto* path = s.CreateGameObject(name)->AddComponent<CameraPathAnimator>();
        path->SetPoint(2, {}, {});
        return path;
    }

    /// A trigger volume with a tag and a name, away from everything.
    Collider* Volume(const std::string& name, const std::string& tag) {
        GameObject* go = scene().CreateGameObject(name);
        go->tag = tag;
        go->transform()->SetPosition({-50, -50, -50});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        return box;
    }

    /// Puts the player somewhere (its controller off for the move, as a teleport does).
    void PutPlayer(Vector3 p) {
        controller->SetEnabled(false);
        player->transform()->SetPosition(p);
        controller->SetEnabled(true);
    }

    /// The index of the patrol point an object is, or -1.
    static int PointIndex(const GameObject* go) {
        if (!go) return -1;
        return std::stoi(go->name.substr(std::string("PatrolPoint ").size()));
    }

    GameObject* blood = nullptr;
    GameMaster* gm = nullptr;
    Player* player = nullptr;
    CharacterController* controller = nullptr;
    VisionTarget* target = nullptr;
    GameObject* monsterGo = nullptr;
    Animation* anim = nullptr;
    AudioSource* sound = nullptr;
    Rigidbody* body = nullptr;
    NavMeshAgent* nav = nullptr;
    PerceptionAgent* agent = nullptr;
    PerceptionVision* vision = nullptr;
    Evil* evil = nullptr;
    AudioSource* scream = nullptr;
    AssetRef<AudioClip> hitClip;
};

}  // namespace nyx::test
