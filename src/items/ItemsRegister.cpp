#include "items/Container.h"
#include "items/Item.h"
#include "session/NotBuilt.h"

namespace nyx {
NYX_REGISTER_COMPONENT(Item);
NYX_REGISTER_COMPONENT(Container);

void Item::SeeObject() {
    NotBuiltYet("Item.SeeObject");
}
void Item::LoseObject() {
    NotBuiltYet("Item.LoseObject");
}
void Container::SeeObject() {
    NotBuiltYet("Container.SeeObject");
}
void Container::LoseObject() {
    NotBuiltYet("Container.LoseObject");
}
}  // namespace nyx
