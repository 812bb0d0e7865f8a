/*
 * Owns the single game window and its GL context, held with the listener lists in one shared state
 * object. Open creates both, publishes the drawable size to Screen and then tells the context
 * listeners; Close tells them first and destroys afterwards. In between, the loop hands each SDL
 * event to Dispatch, which refreshes the size before passing the event on. A non-null window is
 * what marks the display as open.
 */
#include "platform/app/Display.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Screen.h"

namespace nyx {

namespace {
struct DisplayState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    bool fullscreen = false;
    // Both listener lists draw from this counter, so an id is never shared between them.
    int nextId = 1;
    std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> eventListeners;
    std::vector<std::pair<int, std::function<void(bool)>>> contextListeners;
};
DisplayState& state() {
    static DisplayState s;
    return s;
}
void UpdateScreenSize() {
    int w = 0, h = 0;
    // Asks for pixels, which can exceed the window's own size on high-density screens. Needs an
    // existing window.
    SDL_GL_GetDrawableSize(state().window, &w, &h);
    Screen::SetSize(w, h);
}
}  // namespace

bool Display::Open(const char* title, int width, int height, bool hidden, bool gles) {
    auto& s = state();
    // A second call succeeds without applying its arguments; Close must come first to change them.
    if (s.window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("cannot start the video system: ") + SDL_GetError());
        return false;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: no controller support is not an error
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // outlines are masked with the stencil
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    s.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!s.window) {
        Log::Error(std::string("cannot open the game window: ") + SDL_GetError());
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        Log::Error(std::string("cannot create an OpenGL context: ") + SDL_GetError());
        // Clearing the window along with destroying it keeps IsOpen false and lets a later Open
        // start afresh.
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    s.gles = gles;
    SDL_GL_MakeCurrent(s.window, s.context);
    // Waits for vertical sync where the driver allows it, otherwise swaps immediately.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    UpdateScreenSize();
    // Runs once the context is current and the size is known, so listeners can create GL objects.
    // The copy keeps the loop valid if a listener registers another; the new one is not called in
    // this round.
    auto listeners = s.contextListeners;
    for (auto& [id, fn] : listeners)
        fn(true);
    return true;
}

void Display::Close() {
    auto& s = state();
    if (!s.window) return;
    // Listeners run while the context still exists, because they free GL objects in it.
    auto listeners = s.contextListeners;
    for (auto& [id, fn] : listeners)
        fn(false);
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
}

bool Display::IsOpen() {
    return state().window != nullptr;
}
SDL_Window* Display::window() {
    return state().window;
}
void* Display::glContext() {
    return state().context;
}
bool Display::isGles() {
    return state().gles;
}
int Display::width() {
    return Screen::windowWidth();
}
int Display::height() {
    return Screen::windowHeight();
}

void Display::Swap() {
    if (state().window) SDL_GL_SwapWindow(state().window);
}

void Display::ToggleFullscreen() {
    auto& s = state();
    if (!s.window) return;
    s.fullscreen = !s.fullscreen;
    // The desktop variant keeps the current display mode and covers the screen; 0 returns to a
    // window.
    SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateScreenSize();
}

int Display::AddEventListener(std::function<void(const SDL_Event&)> fn) {
    int id = state().nextId++;
    state().eventListeners.emplace_back(id, std::move(fn));
    return id;
}
void Display::RemoveEventListener(int id) {
    auto& l = state().eventListeners;
    // An unknown id matches nothing and changes nothing.
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& p) { return p.first == id; }), l.end());
}
void Display::Dispatch(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) &&
        state().window)
        UpdateScreenSize();
    // Iterating over a copy lets listeners add or remove entries during the call. One removed by
    // an earlier listener still receives this event.
    auto listeners = state().eventListeners;
    for (auto& [id, fn] : listeners)
        fn(e);
}
// Does not call `fn` for a window that is already open; its first call comes with the next Open or
// Close.
int Display::AddContextListener(std::function<void(bool)> fn) {
    int id = state().nextId++;
    state().contextListeners.emplace_back(id, std::move(fn));
    return id;
}

}  // namespace nyx
