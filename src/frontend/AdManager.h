#pragma once
// The rewarded-advertisement controller. Filled in with the rewards code.
#include "platform/core/Component.h"

namespace nyx {

class AdManager : public Component {
    NYX_COMPONENT(AdManager)
};

}  // namespace nyx
