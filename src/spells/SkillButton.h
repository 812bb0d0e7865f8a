#pragma once
// A spell button. Filled in with the spells code.
#include "platform/core/Component.h"

namespace nyx {

class SkillButton : public Component {
    NYX_COMPONENT(SkillButton)
};

class SkillPlayer : public Component {
    NYX_COMPONENT(SkillPlayer)
};

}  // namespace nyx
