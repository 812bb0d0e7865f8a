#pragma once
// A small two-floor house built in code:
//   ground floor top y = 0 over x in [-12, 12], z in [-7, 7];
//   a wall at x = 8 with a doorway for z in [-1, 0.5] separates the east room from the hall;
//   the upper floor top y = 3 over x in [-12, 8], z in [-7, 2];
//   stairs of 15 steps (0.2 up, 0.8 along) climb from x = 6 towards -x at z in [3, 6] to a landing
//   (x in [-12, -6], z in [2, 7], top y = 3) that joins the upper floor.
#include <string>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"

namespace nyx::test {

inline GameObject* HouseBox(Scene& s, const std::string& name, Vector3 min, Vector3 max) {
    GameObject* go = s.CreateGameObject(name);
    go->transform()->SetPosition((min + max) * 0.5f);
    go->AddComponent<BoxCollider>()->size = max - min;
    return go;
}

inline const Vector3 kEastRoom{10, 0, -5};  // a point on the ground floor behind the doorway
inline const Vector3 kHall{0, 0, -4};       // a point on the ground floor of the hall, under the upper floor
inline const Vector3 kUpstairs{-8, 3, -4};  // a point on the upper floor
inline const Vector3 kStairsMiddle{0, 1.6f, 4.5f};

inline void BuildHouse(Scene& s) {
    HouseBox(s, "Ground", {-12, -0.5f, -7}, {12, 0, 7});
    HouseBox(s, "UpperFloor", {-12, 2.8f, -7}, {8, 3.0f, 2});
    HouseBox(s, "WallSouth", {7.9f, 0, -7}, {8.1f, 2.8f, -1});
    HouseBox(s, "WallNorth", {7.9f, 0, 0.5f}, {8.1f, 2.8f, 7});
    HouseBox(s, "Lintel", {7.9f, 2.2f, -1}, {8.1f, 2.8f, 0.5f});
    for (int i = 0; i < 15; ++i) {
        float h = 0.2f * static_cast<float>(i + 1);
        float x1 = 6.0f - 0.8f * static_cast<float>(i);
        HouseBox(s, "Step" + std::to_string(i), {x1 - 0.8f, 0, 3}, {x1, h, 6});
    }
    HouseBox(s, "Landing", {-12, 0, 2}, {-6, 3, 7});
}

}  // namespace nyx::test
