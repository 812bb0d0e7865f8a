#pragma once
// The enemy perception agent: patrol, hearing (alerts) and vision with a vision target.
// Two sides on the monster's object: PerceptionAgent (movement and state) and PerceptionVision.
// VisionTarget marks what the vision looks for (the player).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace nyx {

class PerceptionVision;
class VisionTarget;

/// Agent states. None, Patrol, Alert and Chase are the game's; the numbers are stored in save
/// files (Chase is 10). Search and Wait are the agent's own.
enum class AgentState : int { None = 0, Patrol = 1, Alert = 2, Search = 3, Wait = 4, Chase = 10 };

const char* AgentStateName(AgentState s);

}  // namespace nyx
