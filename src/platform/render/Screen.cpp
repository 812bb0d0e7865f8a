/*
 * Holds the window's size and the drawing resolution, both at least 1 in each direction and the
 * resolution never above the window. SetSize rescales the resolution, and SetResolution leaves the
 * window alone.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace nyx {

namespace {
int g_windowW = 1280, g_windowH = 720;
int g_resW = 1280, g_resH = 720;
}  // namespace

int Screen::width() {
    return g_resW;
}
int Screen::height() {
    return g_resH;
}
int Screen::windowWidth() {
    return g_windowW;
}
int Screen::windowHeight() {
    return g_windowH;
}

void Screen::SetSize(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // A lowered resolution keeps its share of the window when the window changes.
    double sx = static_cast<double>(g_resW) / g_windowW, sy = static_cast<double>(g_resH) / g_windowH;
    g_windowW = w;
    g_windowH = h;
    // Drawing at 640 x 360 in a 1280 x 720 window becomes 960 x 540 when the window grows to 1920
    // x 1080.
    g_resW = std::clamp(static_cast<int>(w * sx + 0.5), 1, w);
    g_resH = std::clamp(static_cast<int>(h * sy + 0.5), 1, h);
}

void Screen::SetResolution(int w, int h, bool fullscreen) {
    g_resW = std::clamp(w, 1, g_windowW);
    g_resH = std::clamp(h, 1, g_windowH);
    fullScreen = fullscreen;
}

}  // namespace nyx
