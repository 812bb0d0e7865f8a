// The monster's console command `monster sleep|wake|freeze|teleport X Y Z` and its part of the
// `state` line (added to what the perception agent writes under "monster").
#include <cstdio>
#include <string>

#include "monster/Evil.h"
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshAgent.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {

// Prefers the monster the session is wired to and searches the scene only when there is none. The
// result can be null.
Evil* FindEvil() {
    if (GameMaster* gm = GameMaster::Find())
        if (gm->monsterEvil) return gm->monsterEvil.get();
    return FindObjectOfType<Evil>();
}

// Takes the monster's own agent first, then one found by the default search, and last one found by
// the wider search with the flag set.
PerceptionAgent* FindAgent() {
    if (Evil* e = FindEvil())
        if (e->enemy) return e->enemy.get();
    if (PerceptionAgent* a = FindObjectOfType<PerceptionAgent>()) return a;
    return FindObjectOfType<PerceptionAgent>(true);
}

// Two decimals per axis, so (1, 2.5, -3) becomes "1.00 2.50 -3.00". Very large values are cut to
// the buffer, not written past it.
std::string Show(Vector3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", p.x, p.y, p.z);
    return buf;
}

/// The patrol point's index from its name "PatrolPoint N"; null for an empty entry.
Json PatrolIndex(const RefBase& entry) {
    GameObject* go = entry.ownerObject();
    static const std::string kPrefix = "PatrolPoint ";
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test.
    if (!go || go->name.rfind(kPrefix, 0) != 0) return nullptr;
    try {
        return std::stoi(go->name.substr(kPrefix.size()));
    } catch (const std::exception&) {
        // Reached when no number follows the prefix or it does not fit an int. "PatrolPoint 12"
        // never gets here and yields 12.
        return nullptr;
    }
}

}  // namespace

NYX_STATE_PROVIDER(70, "monster.behaviour", [](Json& root) {
    Evil* evil = FindEvil();
    if (!evil) return;
    Json& m = root["monster"];
    // Keeps the keys the perception agent has already written under "monster" and creates the
    // object only when it is not there.
    if (!m.is_object()) m = Json::object();
    m["currentState"] = Evil::StateName(evil->currentState);
    m["playSound"] = evil->playSound;
    m["volume"] = evil->mySound ? evil->mySound->volume : 0.0f;
    m["onStairs"] = evil->onStairs;
    m["onFloorOne"] = evil->onFloorOne;
    m["onFloorTwo"] = evil->onFloorTwo;
    m["gameOver"] = evil->gameOver;
    m["SavedStartPoint"] = evil->SavedStartPoint;
    // Written in walking order. Empty entries appear as null, so positions match those in
    // patrolPath.
    Json path = Json::array();
    if (evil->enemy)
        for (const auto& entry : evil->enemy->patrolPath)
            path.push_back(PatrolIndex(entry));
    m["patrolPath"] = path;
    const AnimationState* playing = evil->currentAnimation ? evil->currentAnimation->playingState() : nullptr;
    m["animation"] = {{"clip", playing ? playing->name() : ""}, {"playing", playing != nullptr}};
});

// Sleeping and waking go through the monster, as the session's cycle does; a scene with a bare
// perception agent and no monster gets the agent-level equivalent.
NYX_CONSOLE_COMMAND("monster", "monster sleep|wake|freeze|teleport X Y Z", [](const CommandArgs& a) {
    // The arguments are checked before the scene is searched, so a mistyped command is an error
    // even where there is no monster.
    if (a.empty()) throw CommandError("expected sleep, wake, freeze or teleport X Y Z");
    const std::string& what = a[0];
    if (what != "sleep" && what != "wake" && what != "freeze" && what != "teleport")
        throw CommandError("unknown action \"" + what + "\"");
    if (what != "teleport" && a.size() != 1) throw CommandError(what + " takes no arguments");
    Vector3 p = what == "teleport" ? ParseLevelPosition(a, 1) : Vector3{};
    Evil* evil = FindEvil();
    PerceptionAgent* agent = FindAgent();
    // Past this line at least one of the two exists. The branches for a missing monster below rely
    // on that when they use agent without a test.
    if (!agent && !evil) return CommandResult::Ok("monster: no monster or perception agent in this scene");
    PerceptionVision* vision = agent ? agent->vision() : nullptr;
    if (what == "sleep") {
        if (evil) {
            evil->sleepMonster();
        } else {
            if (vision) vision->SetVisionEnabled(false);
            agent->Pause();
        }
        return CommandResult::Ok("monster asleep");
    }
    if (what == "wake") {
        if (evil) {
            evil->awakeMonster();
        } else {
            if (vision) vision->SetVisionEnabled(true);
            agent->Resume();
        }
        return CommandResult::Ok("monster awake");
    }
    // Freezing and teleporting act on the agent itself, so a monster without one stops here.
    if (!agent) return CommandResult::Ok("monster: no perception agent in this scene");
    if (what == "freeze") {
        // Sets the speeds only; vision and state stay as they are. The former values are
        // overwritten, not stored.
        agent->walkSpeed = 0;
        agent->runSpeed = 0;
        return CommandResult::Ok("monster frozen");
    }
    NavMeshAgent* nav = agent->GetComponent<NavMeshAgent>();
    // An active navigation agent has to be moved by Warp, which keeps it on the mesh. The reply
    // then reads the position back, since the landing spot can differ from the request.
    if (nav && nav->isActiveAndEnabled()) {
        if (!nav->Warp(p))
            return CommandResult::Ok("monster teleport: no place on the navigation mesh near " + Show(p));
        return CommandResult::Ok("monster at " + Show(agent->transform()->position()));
    }
    // Without active navigation the position is set as given, with no mesh check.
    agent->transform()->SetPosition(p);
    return CommandResult::Ok("monster at " + Show(p));
});

}  // namespace nyx
