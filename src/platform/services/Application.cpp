/*
 * Keeps the requested frame rate in one process-wide value and hands a quit request to the current
 * engine, if there is one.
 */
#include "platform/services/Application.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace nyx {

namespace {
int g_targetFrameRate = -1;
}

int Application::targetFrameRate() {
    return g_targetFrameRate;
}

void Application::SetTargetFrameRate(int fps) {
    // Zero and negative rates are stored as -1.
    g_targetFrameRate = fps > 0 ? fps : -1;
}

void Application::Quit() {
    Log::Info("application: quit requested");
    if (Engine* e = Engine::Current()) e->RequestQuit();
}

void Application::Reset() {
    g_targetFrameRate = -1;
}

}  // namespace nyx
