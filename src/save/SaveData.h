#pragma once
// The records of the save file: the whole session at the moment of saving. SaveFile turns them into
// the file's JSON text and back; the fields are listed in the order the file writes its keys.
#include <string>
#include <vector>

#include "items/Container.h"
#include "platform/core/Math.h"

namespace nyx {

/// One item that existed at save time: lying in the world, inside a container or carried.
struct ItemData {
    int itemId = 0;
    int placeId = 0;
    Vector3 rotation;  // Euler angles in degrees, each in [0, 360)
    std::string type;  // "K", "C", "L" or "D"
};

/// One container at save time.
struct ContainerData {
    int containerId = 0;
    bool searched = false;
    LockType lockType = LockType::None;
};

/// One spell in effect at save time.
struct SkillSaveData {
    std::string name;       // matched against the names of the spell buttons
    Vector3 skillPosition;  // world position of the spell's effect object
    Vector3 skillAngle;     // its Euler angles in degrees, each in [0, 360)
    float time = 0;         // seconds the effect had left
};

struct SaveData {
    Vector3 playerPosition;
    Vector3 enemyPosition;
    float wait_timer = 0;  // the monster vision's detection pause, seconds
    int enemyStartPoint = 0;
    int enemyCurrentPoint = 0;
    Vector3 monsterAngle;             // Euler degrees
    Vector3 playerAngle;              // Euler degrees; written, never read back
    float xAxisMovementRotation = 0;  // look yaw, degrees
    float yAxisMovementRotation = 0;  // look pitch, degrees
    float targetTime = 0;             // seconds left in the monster's phase
    float crAlpha = 0;                // dread overlay
    bool awaken = false;
    bool chasing = false;
    Color ambientColor{0, 0, 0, 0};  // NOTE: carries nothing; always written as zeros
    float whisperTime = 0;           // playback positions, seconds
    float sirenTime = 0;
    std::vector<int> inventory;  // itemId of each carried item, in inventory order
    std::vector<ItemData> itemDatas;
    std::vector<ContainerData> containerDatas;
    std::vector<SkillSaveData> skillSaveDatas;
    int currentLevel = 0;  // floor shown: 1 or 2
};

/// The save file's one-letter code of an item type.
const char* ItemTypeCode(ItemType t);

}  // namespace nyx
