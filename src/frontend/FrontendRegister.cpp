#include "frontend/AdManager.h"

namespace nyx {
NYX_REGISTER_COMPONENT(AdManager);
}  // namespace nyx
