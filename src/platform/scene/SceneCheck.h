#pragma once
// `nyxmoor --check-scene FILE...`: loads each scene file in a headless engine and checks it against
// what the game looks up in it (tags, object names, references, container ids, item places on
// surfaces, reachable containers, patrol points on floors).
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

struct SceneCheckResult {
    std::vector<std::string> problems;  // each names the file and what is wrong
    std::vector<std::string> notes;     // what could not be checked yet, skipped types
    bool ok() const { return problems.empty(); }
};

/// The item places at world positions, by placeId (28..53), as the item placement uses them.
struct ItemPlacePosition {
    int placeId;
    Vector3 position;
};
const std::vector<ItemPlacePosition>& ItemPlacePositions();

/// Loads `path` as the active scene of the running engine and checks it. What is checked depends
/// on the file's name: "Level1", "MainMenu" and "Loading" have their own checks; every file gets
/// the general ones.
SceneCheckResult CheckSceneFile(const std::string& path);

}  // namespace nyx
