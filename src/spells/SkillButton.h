#pragma once
// A spell button. Filled in with the spells code.
#include <string>

#include "platform/core/Component.h"

namespace nyx {

class SkillButton : public Component {
    NYX_COMPONENT(SkillButton)
public:
    int requiredDoll = 1;  // dolls the spell costs
    template <class V>
    void fields(V& v) {
        v("requiredDoll", requiredDoll);
    }
    /// Affordable: the button at full alpha.
    void SkillEnable();
    /// Not affordable: the button dimmed to alpha 0.3.
    void SkillDisabled();
};

class SkillPlayer : public Component {
    NYX_COMPONENT(SkillPlayer)
public:
    float time = 10;   // seconds the effect has left
    std::string name;  // the spell's name, given by the cast
};

}  // namespace nyx
