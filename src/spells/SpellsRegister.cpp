#include "spells/SkillButton.h"

namespace nyx {
NYX_REGISTER_COMPONENT(SkillButton);
NYX_REGISTER_COMPONENT(SkillPlayer);
}  // namespace nyx
