/*
 * Asks the Java bridge for the activity until a non-empty one arrives, then reuses it.
 */
#include "frontend/AndroidHelper.h"

namespace nyx {

JavaObject AndroidHelper::GetCurrentActivity() {
    if (!sCurrentActivity)
        sCurrentActivity =
            JavaBridge::Get().GetStaticObjectField(JavaBridge::kPlayerActivityClass, "currentActivity");
    return sCurrentActivity;
}

}  // namespace nyx
