#pragma once
// The game window and its OpenGL context (SDL2). The desktop loop opens it; the headless loop
// opens it hidden on SDL's offscreen driver when a picture is asked for (screenshots).
// Modules draw into the current context during their Render hook; the loop swaps afterwards.
#include <functional>

union SDL_Event;
struct SDL_Window;

namespace nyx {

class Display {
public:
    /// Opens the window with an OpenGL 3.3 core context (OpenGL ES 3.0 when `gles`).
    /// Returns false (with the reason logged) when no window or context can be had.
    static bool Open(const char* title, int width, int height, bool hidden, bool gles = false);
    static void Close();
    static bool IsOpen();
    static SDL_Window* window();
    static void* glContext();
    static bool isGles();
    /// Drawable size in pixels.
    static int width();
    static int height();
    static void Swap();
    static void ToggleFullscreen();
    /// Every SDL event the loop pumps is passed to each listener in registration order.
    static int AddEventListener(std::function<void(const SDL_Event&)> fn);
    static void RemoveEventListener(int id);
    static void Dispatch(const SDL_Event& e);
    /// Raised after the window is opened and before it is closed (renderers create and free GL
    /// objects here).
    static int AddContextListener(std::function<void(bool opened)> fn);
};

}  // namespace nyx
