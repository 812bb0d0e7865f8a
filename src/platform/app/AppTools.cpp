/*
 * Keeps one process-wide table from flag to usage text and handler, filled by registrars and read
 * by lookup and the usage listing.
 */
#include "platform/app/AppTools.h"

#include <map>

namespace nyx {

namespace {
struct Tool {
    std::string usage;
    AppTools::Handler handler;
};
// Built on first call, so registrars in other files can run in whatever static initialisation
// order.
std::map<std::string, Tool>& tools() {
    static std::map<std::string, Tool> t;
    return t;
}
}  // namespace

void AppTools::Register(const std::string& flag, const std::string& usage, Handler h) {
    tools()[flag] = Tool{usage, std::move(h)};
}
const AppTools::Handler* AppTools::Find(const std::string& flag) {
    auto it = tools().find(flag);
    return it == tools().end() ? nullptr : &it->second.handler;
}
std::string AppTools::Usage() {
    std::string out;
    for (auto& [flag, t] : tools()) out += "  nyxmoor " + flag + " " + t.usage + "\n";
    return out;
}

}  // namespace nyx
