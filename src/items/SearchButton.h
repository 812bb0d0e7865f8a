#pragma once
// The search button: picks up the looked-at item or searches the looked-at container.
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace nyx {

class GameMaster;

class SearchButton : public Component, public PointerHandler {
    NYX_COMPONENT(SearchButton)
public:
    Ref<GameMaster> gm;

    void Awake() override;
    void OnPointerDown(const PointerEvent&) override;
};

}  // namespace nyx
