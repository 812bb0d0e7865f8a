#pragma once
// The running phone activity, for plug-ins that need it. The game's own code does not call it.
#include "platform/services/JavaBridge.h"

namespace nyx {

class AndroidHelper {
public:
    /// The activity, read once from the engine's activity class and cached; empty on the desktop.
    static JavaObject GetCurrentActivity();
    static inline JavaObject sCurrentActivity;
};

}  // namespace nyx
