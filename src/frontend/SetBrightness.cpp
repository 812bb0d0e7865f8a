/*
 * Sets the screen's sleep timeout to never at start, through a static member.
 */
#include "frontend/SetBrightness.h"

#include "platform/render/Screen.h"

namespace nyx {

NYX_REGISTER_COMPONENT(SetBrightness);

void SetBrightness::Start() {
    Screen::sleepTimeout = SleepTimeout::NeverSleep;
}

}  // namespace nyx
