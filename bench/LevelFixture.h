#pragma once
// A level-sized scene for the benchmarks: a two-floor house of 300 static boxes (slabs, outer and
// inner walls with doorways, stairs, furniture), 30 trigger volumes on "Ignore Raycast", a player
// body with its controller and vision target, and a monster with a navigation agent, perception
// agent and vision patrolling the ground floor.
#include <cmath>
#include <string>
#include <vector>

#include "platform/ai/PerceptionAgent.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

namespace nyx::bench {

struct Level {
    int staticBoxes = 0;
    int triggers = 0;
    GameObject* player = nullptr;
    GameObject* monster = nullptr;
};

inline GameObject* Box(Scene& s, Level& l, const std::string& name, Vector3 mn, Vector3 mx,
                       bool trigger = false) {
    GameObject* go = s.CreateGameObject(name);
    go->transform()->SetPosition((mn + mx) * 0.5f);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = mx - mn;
    b->isTrigger = trigger;
    if (trigger) {
        go->layer = Layers::kIgnoreRaycast;
        ++l.triggers;
    } else {
        ++l.staticBoxes;
    }
    return go;
}

/// A wall from `a` to `b` (along x or z) on a floor at height `y`, with doorways of 1.2 units
/// every `every` units.
inline void Wall(Scene& s, Level& l, Vector3 a, Vector3 b, float y, float every) {
    bool alongX = std::fabs(b.x - a.x) > std::fabs(b.z - a.z);
    float from = alongX ? a.x : a.z, to = alongX ? b.x : b.z;
    for (float t = from; t < to - 0.01f;) {
        float end = std::min(t + every, to);
        float doorStart = end - 1.2f;
        if (end >= to - 0.01f) doorStart = end;  // no doorway into the outer wall
        if (doorStart > t + 0.05f) {
            Vector3 mn = alongX ? Vector3{t, y, a.z - 0.1f} : Vector3{a.x - 0.1f, y, t};
            Vector3 mx =
                alongX ? Vector3{doorStart, y + 2.8f, a.z + 0.1f} : Vector3{a.x + 0.1f, y + 2.8f, doorStart};
            Box(s, l, "Wall", mn, mx);
        }
        t = end;
    }
}

inline Level BuildLevel(Scene& s) {
    Level l;
    // Floors: the ground slab and the upper floor around the stairwell.
    Box(s, l, "Ground", {-20, -0.5f, -15}, {20, 0, 15});
    Box(s, l, "Upper A", {-20, 2.8f, -15}, {20, 3.0f, 10});
    Box(s, l, "Upper B", {-20, 2.8f, 10}, {4, 3.0f, 15});
    Box(s, l, "Upper C", {16, 2.8f, 10}, {20, 3.0f, 15});
    // Stairs along +x from x = 4 to 16 at z in [11, 14].
    for (int i = 0; i < 15; ++i) {
        float h = 0.2f * static_cast<float>(i + 1);
        float x0 = 4.0f + 0.8f * static_cast<float>(i);
        Box(s, l, "Step", {x0, 0, 11}, {x0 + 0.8f, h, 14});
    }
    for (float y : {0.0f, 3.0f}) {
        // Outer walls and inner walls with doorways.
        Wall(s, l, {-20, 0, -15}, {20, 0, -15}, y, 40);
        Wall(s, l, {-20, 0, 15}, {20, 0, 15}, y, 40);
        Wall(s, l, {-20, 0, -15}, {-20, 0, 15}, y, 30);
        Wall(s, l, {20, 0, -15}, {20, 0, 15}, y, 30);
        for (float z : {-5.0f, 5.0f})
            Wall(s, l, {-20, 0, z}, {y > 0 ? 4.0f : 20.0f, 0, z}, y, 5);
        for (float x : {-10.0f, 0.0f})
            Wall(s, l, {x, 0, -15}, {x, 0, 10}, y, 5);
    }
    // Furniture until the house holds 300 static boxes: crates, tables and cupboards in the rooms.
    SeededRandom rng(12345);
    while (l.staticBoxes < 300) {
        float y = rng.Next(0, 2) ? 3.0f : 0.0f;
        float x = rng.NextFloat(-19, 19), z = rng.NextFloat(-14, 9);
        float w = rng.NextFloat(0.4f, 1.4f), d = rng.NextFloat(0.4f, 1.4f), h = rng.NextFloat(0.3f, 1.8f);
        Box(s, l, "Furniture", {x, y, z}, {x + w, y + h, z + d});
    }
    // Trigger volumes: the two floors, the stairs, and small zones about the rooms.
    Box(s, l, "Floor1", {-20, 0, -15}, {20, 2.8f, 15}, true)->tag = "Floor1Trigger";
    Box(s, l, "Floor2", {-20, 3, -15}, {20, 5.8f, 15}, true)->tag = "Floor2Trigger";
    Box(s, l, "Stairs", {4, 0, 11}, {16, 3.5f, 14}, true)->tag = "StairsTrigger";
    while (l.triggers < 30) {
        float x = rng.NextFloat(-19, 17), z = rng.NextFloat(-14, 8);
        float y = rng.Next(0, 2) ? 3.0f : 0.0f;
        Box(s, l, "Zone", {x, y, z}, {x + 2, y + 2, z + 2}, true);
    }
    // The player, in the north-east room of the ground floor.
    l.player = s.CreateGameObject("Player");
    l.player->tag = "Player";
    l.player->transform()->SetPosition({15, 1.08f, 7});
    l.player->AddComponent<CharacterController>()->radius = 0.4f;
    l.player->AddComponent<VisionTarget>();
    // The monster, patrolling the southern rooms.
    l.monster = s.CreateGameObject("Monster");
    l.monster->transform()->SetPosition({-15, 0, -10});
    auto* body = l.monster->AddComponent<CapsuleCollider>();
    body->center = {0, 1, 0};
    body->radius = 0.4f;
    l.monster->AddComponent<Rigidbody>()->isKinematic = true;
    l.monster->AddComponent<NavMeshAgent>();
    auto* agent = l.monster->AddComponent<PerceptionAgent>();
    agent->lookAroundChance = 0;
    l.monster->AddComponent<PerceptionVision>();
    const Vector3 route[] = {{-15, 0, -12}, {-5, 0, -12}, {5, 0, -12}, {15, 0, -12},
                             {15, 0, -8},   {5, 0, -8},   {-5, 0, -8}, {-15, 0, -8}};
    for (size_t i = 0; i < std::size(route); ++i) {
        GameObject* p = s.CreateGameObject("PatrolPoint " + std::to_string(i));
        p->transform()->SetPosition(route[i]);
        agent->patrolPath.push_back(p);
    }
    return l;
}

}  // namespace nyx::bench
