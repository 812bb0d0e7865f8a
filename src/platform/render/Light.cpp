#include "platform/render/Light.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Light);

}  // namespace nyx
