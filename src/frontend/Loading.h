#pragma once
// The loading scene's loader: once the unreferenced assets are unloaded and garbage is collected,
// the level "Level1" replaces the loading scene.
#include "platform/core/Component.h"

namespace nyx {

class Loading : public Component {
    NYX_COMPONENT(Loading)
public:
    static constexpr const char* kLevelScene = "Level1";
    void Start() override;
};

}  // namespace nyx
