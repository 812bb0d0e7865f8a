/*
 * Registers the component types for items, containers and the search button.
 */
#include "items/Container.h"
#include "items/Item.h"
#include "items/SearchButton.h"

namespace nyx {
NYX_REGISTER_COMPONENT(Item);
NYX_REGISTER_COMPONENT(Container);
NYX_REGISTER_COMPONENT(SearchButton);
}  // namespace nyx
