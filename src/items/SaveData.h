#pragma once
// Records of the save file that the placement of items reads on a restore. The save file's other
// fields join SaveData with the saving code.
#include <string>
#include <vector>

#include "items/Container.h"
#include "platform/core/Math.h"

namespace nyx {

/// One item that existed at save time.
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

struct SaveData {
    std::vector<ItemData> itemDatas;
    std::vector<ContainerData> containerDatas;
};

/// The save file's one-letter code of an item type.
const char* ItemTypeCode(ItemType t);

}  // namespace nyx
