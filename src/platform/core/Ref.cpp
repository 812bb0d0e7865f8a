/*
 * Keeps the table from type keys to the RefTarget descriptions that handles consult, and logs each
 * missing type once.
 */
#include "platform/core/Ref.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"

namespace nyx {

namespace {
// A function-local static is built on first use, so registrars can fill it during the static
// initialization of other source files.
std::unordered_map<const void*, RefTarget>& Targets() {
    static std::unordered_map<const void*, RefTarget> targets;
    return targets;
}
}  // namespace

void RegisterRefTarget(const void* key, const RefTarget& target) {
    Targets().insert_or_assign(key, target);
}

const RefTarget* detail::FindRefTarget(const void* key, const char* handleType) {
    auto& targets = Targets();
    if (auto it = targets.find(key); it != targets.end()) return &it->second;
    static std::unordered_set<const void*> reported;
    if (reported.insert(key).second)
        Log::Error(std::string("a handle's target type is not registered (NYX_REF_TARGET): ") + handleType);
    return nullptr;
}

}  // namespace nyx
