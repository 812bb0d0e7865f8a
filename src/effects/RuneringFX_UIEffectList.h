#pragma once
// Shows one effect template at a time and steps through the list with buttons: the scene binds
// "ChangeCurrent(1)" and "ChangeCurrent(-1)" (any whole step) and "RemoveClones" to controls.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace nyx {

class RuneringFX_UIEffectList : public Component {
    NYX_COMPONENT(RuneringFX_UIEffectList)
public:
    std::vector<Ref<GameObject>> effectTemplates;  // must not be empty
    int currentNomber = 0;                         // index of the template shown
    Ref<GameObject> currentInstance;               // the copy shown now, if any

    template <class V>
    void fields(V& v) {
        v("effectTemplates", effectTemplates);
    }

    /// Shows the template `delta` steps further on; past either end it wraps to the other end.
    void ChangeCurrent(int delta);
    /// Destroys every object of the scene whose name contains "(Clone)" (the copies shown here).
    void RemoveClones();
    bool CallMethod(std::string_view name) override;
};

}  // namespace nyx
