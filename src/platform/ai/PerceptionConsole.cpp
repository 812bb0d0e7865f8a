// Console commands and the `state` part for the monster's perception agent and the player's body:
// `teleport X Y Z` and `monster` in `state`. The `monster` command belongs to the monster's own code.
#include <cstdio>

#include "platform/ai/PerceptionAgent.h"
#include "platform/app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"

namespace nyx {

namespace {

PerceptionAgent* FindAgent() {
    Scene& s = SceneManager::Active();
    if (PerceptionAgent* a = s.FindObjectOfType<PerceptionAgent>()) return a;
    return s.FindObjectOfType<PerceptionAgent>(true);
}

std::string Show(Vector3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", p.x, p.y, p.z);
    return buf;
}

}  // namespace

NYX_STATE_PROVIDER(60, "monster", [](Json& root) {
    PerceptionAgent* a = FindAgent();
    if (!a) return;
    Transform* t = a->transform();
    PerceptionVision* v = a->vision();
    Vector3 p = t->position(), r = t->eulerAngles();
    Json m = Json::object();
    m["pos"] = ToJson(p.x, p.y, p.z);
    m["rot"] = ToJson(r.x, r.y, r.z);
    m["agentState"] = AgentStateName(a->state);
    m["routeIndex"] = a->currentPatrolIndex;
    VisionTarget* seen = v ? v->seenTarget.get() : nullptr;
    m["seenTarget"] = seen ? Json(seen->gameObject()->name) : Json(nullptr);
    m["waitTimer"] = v ? v->waitTimer : 0.0f;
    m["walkSpeed"] = a->walkSpeed;
    m["runSpeed"] = a->runSpeed;
    m["visionEnabled"] = v && v->visionEnabled();
    m["agentEnabled"] = a->agentEnabled();
    m["paused"] = a->paused();
    root["monster"] = m;
});

NYX_CONSOLE_COMMAND("teleport", "teleport X Y Z", [](const CommandArgs& a) {
    Vector3 p = ParseLevelPosition(a, 0);
    GameObject* player = SceneManager::Active().FindWithTag("Player");
    if (!player) return CommandResult::Ok("teleport: no object tagged \"Player\" in this scene");
    // The controller is off for the move, so it is placed, not swept there.
    CharacterController* cc = player->GetComponent<CharacterController>();
    bool wasOn = cc && cc->enabled();
    if (wasOn) cc->SetEnabled(false);
    player->transform()->SetPosition(p);
    if (wasOn) cc->SetEnabled(true);
    return CommandResult::Ok("teleported " + player->name + " to " + Show(p));
});

}  // namespace nyx
