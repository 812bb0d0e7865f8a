#pragma once
// Command-line tools of the program besides the loops, e.g. `nyxmoor --check-scene FILE`.
// A module registers its tool with NYX_APP_TOOL("--check-scene", "FILE...", handler); the handler
// receives the arguments after the flag and returns the exit status.
#include <functional>
#include <string>
#include <vector>

namespace nyx {

class AppTools {
public:
    using Handler = std::function<int(const std::vector<std::string>& args)>;
    static void Register(const std::string& flag, const std::string& usage, Handler h);
    static const Handler* Find(const std::string& flag);
    static std::string Usage();
};

struct AppToolRegistrar {
    AppToolRegistrar(const char* flag, const char* usage, AppTools::Handler h) {
        AppTools::Register(flag, usage, std::move(h));
    }
};

}  // namespace nyx

#define NYX_AT_CONCAT_INNER(a, b) a##b
#define NYX_AT_CONCAT(a, b) NYX_AT_CONCAT_INNER(a, b)
#define NYX_APP_TOOL(flag, usage, ...) \
    static ::nyx::AppToolRegistrar NYX_AT_CONCAT(nyx_tool_, __LINE__)(flag, usage, __VA_ARGS__)
