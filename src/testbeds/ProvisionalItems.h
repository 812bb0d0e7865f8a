#pragma once
// The items part of the level room built in code, used while no level file is shipped: the item
// templates, 27 containers, the look-at label, the inventory bar, the search button, the
// lock-picking controls and the sounds of searching.
#include "platform/core/Scene.h"

namespace nyx {

class GameMaster;

void AddProvisionalItemContent(Scene& s, GameMaster& gm);

}  // namespace nyx
