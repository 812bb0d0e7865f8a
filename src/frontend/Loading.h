#pragma once
// The loading scene's loader: once the unreferenced assets are unloaded and garbage is collected,
// the level "Level1" replaces the loading scene. When the level cannot be loaded, the loading
// text says why and the main menu comes back a few seconds later.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace nyx {

class Loading : public Component {
    NYX_COMPONENT(Loading)
public:
    static constexpr const char* kLevelScene = "Level1";
    static constexpr const char* kMenuScene = "MainMenu";
    static constexpr const char* kFailedText = "The level could not be loaded";
    static constexpr float kFailedSeconds = 4;  // the reason stays this long (real time)

    void Start() override;
    void Update() override;

private:
    Routine BackToMenu(std::string reason);
    bool requested_ = false;
    bool failed_ = false;
};

}  // namespace nyx
