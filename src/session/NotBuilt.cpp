/*
 * Remembers the operation texts already logged, so a repeated call with the same text stays
 * silent.
 */
#include "session/NotBuilt.h"

#include <set>

#include "platform/core/Log.h"

namespace nyx {
void NotBuiltYet(const std::string& operation) {
    static std::set<std::string> said;
    if (said.insert(operation).second) Log::Info(operation + ": not built yet");
}
}  // namespace nyx
