/*
 * Holds the process's one bridge, created as the desktop bridge on first use and replaced through
 * Install.
 */
#include "platform/services/JavaBridge.h"

namespace nyx {

namespace {
std::unique_ptr<JavaBridge>& Installed() {
    static std::unique_ptr<JavaBridge> s = std::make_unique<DesktopJavaBridge>();
    return s;
}
}  // namespace

JavaBridge& JavaBridge::Get() {
    return *Installed();
}

void JavaBridge::Install(std::unique_ptr<JavaBridge> bridge) {
    if (!bridge) bridge = std::make_unique<DesktopJavaBridge>();
    // Destroys the previous bridge, ending references from an earlier Get().
    Installed() = std::move(bridge);
}

}  // namespace nyx
