#pragma once
// The monster controller on top of the perception agent. Filled in with the monster's code.
#include "platform/core/Component.h"

namespace nyx {

class Evil : public Component {
    NYX_COMPONENT(Evil)
public:
    int SavedStartPoint = -1;
    bool gameOver = false;
    void CreateWaypoint();
    void sleepMonster();
    void awakeMonster();
    void ForgotPlayer();
};

}  // namespace nyx
