/*
 * Runs the same clean-up at start and on a call by name, collecting first so that objects the
 * collection frees no longer hold their assets.
 */
#include "frontend/MenuMemory.h"

#include "platform/core/Engine.h"

namespace nyx {

NYX_REGISTER_COMPONENT(MenuMemory);

void MenuMemory::Start() {
    MemoryClear();
}

bool MenuMemory::CallMethod(std::string_view name) {
    if (name != "MemoryClear") return false;
    MemoryClear();
    return true;
}

void MenuMemory::MemoryClear() {
    Engine::Get().CollectGarbage();
    Engine::Get().UnloadUnusedAssets();
}

}  // namespace nyx
