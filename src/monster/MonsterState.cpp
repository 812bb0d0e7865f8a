// The monster's part of the `state` line.
#include <string>

#include "monster/Evil.h"
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {

Evil* FindEvil() {
    // Prefers the monster the game master holds. The scene search covers both a missing game
    // master and one whose reference is still empty, and its result can be null, so the caller
    // checks.
    if (GameMaster* gm = GameMaster::Find())
        if (gm->monsterEvil) return gm->monsterEvil.get();
    return FindObjectOfType<Evil>();
}

/// The patrol point's index from its name "PatrolPoint N"; null for an empty entry.
Json PatrolIndex(const RefBase& entry) {
    GameObject* go = entry.ownerObject();
    static const std::string kPrefix = "PatrolPoint ";
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: "Old PatrolPoint 3" gives null.
    if (!go || go->name.rfind(kPrefix, 0) != 0) return nullptr;
    try {
        // "PatrolPoint 12" gives 12. Text without a leading number, or a number too large for int,
        // throws and becomes null below.
        return std::stoi(go->name.substr(kPrefix.size()));
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

NYX_STATE_PROVIDER(40, "monster.behaviour", [](Json& root) {
    Evil* evil = FindEvil();
    if (!evil) return;
    Json& m = root["monster"];
    // Keys already in the object are kept; a fresh null entry becomes an empty object.
    if (!m.is_object()) m = Json::object();
    m["currentState"] = Evil::StateName(evil->currentState);
    m["playSound"] = evil->playSound;
    m["volume"] = evil->mySound ? evil->mySound->volume : 0.0f;
    m["onStairs"] = evil->onStairs;
    m["onFloorOne"] = evil->onFloorOne;
    m["onFloorTwo"] = evil->onFloorTwo;
    m["gameOver"] = evil->gameOver;
    m["SavedStartPoint"] = evil->SavedStartPoint;
    // Unusable entries stay in the array as null, so positions still match the patrol path.
    Json path = Json::array();
    if (evil->enemy)
        for (const auto& entry : evil->enemy->patrolPath)
            path.push_back(PatrolIndex(entry));
    m["patrolPath"] = path;
    const AnimationState* playing = evil->currentAnimation ? evil->currentAnimation->playingState() : nullptr;
    m["animation"] = {{"clip", playing ? playing->name() : ""}, {"playing", playing != nullptr}};
});

}  // namespace nyx
