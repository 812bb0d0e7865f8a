#pragma once
#include <string>

namespace nyx {
/// Logs once per process that an operation of a later part of the game is not built yet.
void NotBuiltYet(const std::string& operation);
}  // namespace nyx
