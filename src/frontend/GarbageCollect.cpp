/*
 * Asks the engine for one garbage collection in Start.
 */
#include "frontend/GarbageCollect.h"

#include "platform/core/Engine.h"

namespace nyx {

NYX_REGISTER_COMPONENT(GarbageCollect);

void GarbageCollect::Start() {
    Engine::Get().CollectGarbage();
}

}  // namespace nyx
