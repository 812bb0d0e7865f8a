#pragma once
// Memory clean-up when the main menu starts: a garbage collection, then an unload of the assets
// that nothing references.
#include "platform/core/Component.h"

namespace nyx {

class MenuMemory : public Component {
    NYX_COMPONENT(MenuMemory)
public:
    void Start() override;
    bool CallMethod(std::string_view name) override;
    /// A collection, then an unload of unreferenced assets (not awaited).
    void MemoryClear();
};

}  // namespace nyx
