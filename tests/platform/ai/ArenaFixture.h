#pragma once
// An open 30 x 30 floor with one wall (x in [-3, 3], z in [4, 4.4], 3 high), a monster at the
// origin facing +z (navigation agent, perception agent and vision, kinematic body) and a player
// (controller and vision target) far out of sight.
#include <string>

#include "platform/ai/PerceptionAgent.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

namespace nyx::test {

constexpr float kPlayerY = 1.08f;  // a default controller's centre standing on the floor

inline GameObject* ArenaBox(Scene& s, const std::string& name, Vector3 min, Vector3 max) {
    GameObject* go = s.CreateGameObject(name);
    go->transform()->SetPosition((min + max) * 0.5f);
    go->AddComponent<BoxCollider>()->size = max - min;
    return go;
}

inline GameObject* AddMonster(Scene& s, const std::string& name, Vector3 at) {
    GameObject* m = s.CreateGameObject(name);
    m->transform()->SetPosition(at);
    auto* body = m->AddComponent<CapsuleCollider>();
    body->center = {0, 1, 0};
    body->radius = 0.4f;
    m->AddComponent<Rigidbody>()->isKinematic = true;
    m->AddComponent<NavMeshAgent>();
    m->AddComponent<PerceptionAgent>()->lookAroundChance = 0;
    m->AddComponent<PerceptionVision>();
    return m;
}

class ArenaTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::RegisterBuilder("Arena", [](Scene& s, std::string&) {
            ArenaBox(s, "Floor", {-15, -0.5f, -15}, {15, 0, 15});
            ArenaBox(s, "Wall", {-3, 0, 4}, {3, 3, 4.4f});
            AddMonster(s, "Monster", {0, 0, 0});
            GameObject* p = s.CreateGameObject("Player");
            p->tag = "Player";
            p->transform()->SetPosition({14, kPlayerY, 14});
            p->AddComponent<CharacterController>();
            p->AddComponent<VisionTarget>();
            return true;
        });
        std::string err;
        ASSERT_TRUE(engine().scenes().LoadNow("Arena", err)) << err;
        monster = scene().Find("Monster");
        agent = monster->GetComponent<PerceptionAgent>();
        vision = monster->GetComponent<PerceptionVision>();
        nav = monster->GetComponent<NavMeshAgent>();
        player = scene().Find("Player");
        target = player->GetComponent<VisionTarget>();
    }
    /// Puts the player somewhere (its controller off for the move, as a teleport does).
    void PutPlayer(Vector3 p) {
        auto* cc = player->GetComponent<CharacterController>();
        cc->SetEnabled(false);
        player->transform()->SetPosition(p);
        cc->SetEnabled(true);
    }
    Vector3 monsterPos() const { return monster->transform()->position(); }

    GameObject* monster = nullptr;
    PerceptionAgent* agent = nullptr;
    PerceptionVision* vision = nullptr;
    NavMeshAgent* nav = nullptr;
    GameObject* player = nullptr;
    VisionTarget* target = nullptr;
};

}  // namespace nyx::test
