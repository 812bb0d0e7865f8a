#pragma once
// The main menu's start-up loader: at creation it shows the stored volume on the options panel
// and sets the heard volume; on a first launch it stores the default settings instead.
#include "frontend/MenuController.h"

namespace nyx {

class Init_LoadPreferences : public Component {
    NYX_COMPONENT(Init_LoadPreferences)
public:
    Ref<Text> volumeText;
    Ref<Slider> volumeSlider;
    bool canUse = false;  // false: only the log line
    Ref<MenuController> menuController;
    template <class V>
    void fields(V& v) {
        v("volumeText", volumeText);
        v("volumeSlider", volumeSlider);
        v("canUse", canUse);
        v("menuController", menuController);
    }
    void Awake() override;
};

}  // namespace nyx
