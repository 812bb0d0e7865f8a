#pragma once
// The search button: picks up the looked-at item or searches the looked-at container.
#include "platform/core/Ref.h"

namespace nyx {

class GameMaster;

class SearchButton : public Component {
    NYX_COMPONENT(SearchButton)
public:
    Ref<GameMaster> gm;

    void Awake() override;
    bool CallMethod(std::string_view name) override;
    /// A finger went down on the button.
    void OnPointerDown();
};

}  // namespace nyx

// GameMaster, complete for the handle above by the end of every source file that includes this one.
#include "session/GameMaster.h"
