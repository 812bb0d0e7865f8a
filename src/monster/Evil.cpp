#include "monster/Evil.h"

#include "session/NotBuilt.h"

namespace nyx {
NYX_REGISTER_COMPONENT(Evil);
void Evil::CreateWaypoint() {
    NotBuiltYet("Evil.CreateWaypoint");
}
void Evil::sleepMonster() {
    NotBuiltYet("Evil.sleepMonster");
}
void Evil::awakeMonster() {
    NotBuiltYet("Evil.awakeMonster");
}
void Evil::ForgotPlayer() {
    NotBuiltYet("Evil.ForgotPlayer");
}
}  // namespace nyx
