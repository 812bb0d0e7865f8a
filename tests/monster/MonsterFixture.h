#pragma once
// A small level for the monster: 37 patrol points in a ring, the player, the monster with its six
// clips, its sound, body, collider and perception agent, and a session controller that only
// serves as the target of the kill's calls (its own level start is switched off).
#include <gtest/gtest.h>

#include <string>

#include "monster/Evil.h"
#include "platform/ai/PerceptionAgent.h"
#include "platform/animation/Animation.h"
#include "platform/animation/CameraPathAnimator.h"
#include "platform/core/EngineFixture.h"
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

    void SetUp() override {
        EngineTest::SetUp();
        Scene& s = scene();
        for (int i = 0; i < Evil::waypointCount; ++i) {
            float a = static_cast<float>(i) * 2 * kPi / Evil::waypointCount;
            s.CreateGameObject("PatrolPoint " + std::to_string(i))
                ->transform()
                ->SetPosition({20 * std::cos(a), 0, 20 * std::sin(a)});
        }

        GameObject* cam = s.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        blood = s.CreateGameObject("Blood");
        blood->SetActive(false);
        gm = cam->AddComponent<GameMaster>();
        gm->SetEnabled(false);  // no level start: only GameOver and PlayBlood are used here
        gm->blood = blood;
        Time::SetTimeScale(1);  // undo the session's creation step

        GameObject* p = s.CreateGameObject("Player");
        p->tag = "Player";
        p->transform()->SetPosition({40, 0, 40});
        controller = p->AddComponent<CharacterController>();
        player = p->AddComponent<Player>();
        target = p->AddComponent<VisionTarget>();
        gm->player = player;

        // Created inactive so that every part is in place when the monster's creation step runs.
        monsterGo = s.CreateGameObject("Evil");
        monsterGo->SetActive(false);
        monsterGo->transform()->SetPosition({0, 0, 0});
        anim = monsterGo->AddComponent<Animation>();
        anim->playAutomatically = false;
        for (const char* name : kClipNames)
            anim->AddClip(AnimationClip::Make(name, 1, WrapMode::Loop));
        sound = monsterGo->AddComponent<AudioSource>();
        sound->loop = true;
        body = monsterGo->AddComponent<Rigidbody>();
        body->isKinematic = true;
        monsterGo->AddComponent<CapsuleCollider>();
        agent = monsterGo->AddComponent<PerceptionAgent>();
        vision = monsterGo->AddComponent<PerceptionVision>();
        evil = monsterGo->AddComponent<Evil>();
        evil->gm = gm;
        scream = s.CreateGameObject("Final Scream")->AddComponent<AudioSource>();
        scream->clip = AssetRef<AudioClip>(AudioClip::Make("sounds/scream", 2));
        evil->finalScream = scream;
        hitClip = AssetRef<AudioClip>(AudioClip::Make("sounds/hit", 1));
        evil->enemyHitClip = hitClip;
        monsterGo->SetActive(true);
        player->monsterTransform = monsterGo->transform();
        for (auto* path : {&player->dieEffectOne, &player->dieEffectTwo}) {
            *path = s.CreateGameObject("Death Path")->AddComponent<CameraPathAnimator>();
            (*path)->SetPoint(2, {}, {});
        }
        gm->monster = agent;
        gm->monsterEvil = evil;
        gm->playerVisionTarget = target;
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

    /// The index of the patrol point an entry of the agent's patrol path names, or -1.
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
    PerceptionAgent* agent = nullptr;
    PerceptionVision* vision = nullptr;
    Evil* evil = nullptr;
    AudioSource* scream = nullptr;
    AssetRef<AudioClip> hitClip;
};

}  // namespace nyx::test
