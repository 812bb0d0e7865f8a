// The input module: applies the queued input events at the start of each frame and, on the
// desktop, turns SDL's events (keyboard, mouse, fingers, game controllers) into them.
#include <SDL.h>

#include <cctype>
#include <map>

#include "platform/app/Display.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace nyx {

namespace {

// SDL events reach OnEvent through the display listener and are only queued; the Input() hook then
// lets the engine consume the queue once a frame. Cursor and vibration requests flow the other
// way, from shared engine state to SDL, and only when they differ from the applied copies kept
// here.
class InputModule final : public EngineModule {
public:
    explicit InputModule(Engine& e) {
        Input::Reset();
        Cursor::lockState = CursorLockMode::None;
        Cursor::visible = true;
        // Starting from the current count keeps vibrations asked for before this module existed
        // from rumbling now.
        vibrations_ = Handheld::vibrationCount();
        if (!e.headless())
            listener_ = Display::AddEventListener([this](const SDL_Event& ev) { OnEvent(ev); });
    }
    // The listener goes first because its lambda holds `this`. Mouse mode and cursor are put back
    // only where this module had changed them.
    ~InputModule() override {
        if (listener_) Display::RemoveEventListener(listener_);
        for (auto& [id, c] : controllers_)
            SDL_GameControllerClose(c);
        if (appliedLock_ != CursorLockMode::None) SDL_SetRelativeMouseMode(SDL_FALSE);
        if (!appliedVisible_) SDL_ShowCursor(SDL_ENABLE);
    }
    const char* name() const override { return "input"; }

    void Input() override {
        if (listener_) ApplyDesktopState();
        // The method's own name does not get in the way: name lookup before `::` ignores
        // functions, so this finds the Input class.
        Input::BeginFrame(Time::unscaledDeltaTime());
    }

private:
    /// Window points to screen pixels (origin lower left, in the render resolution).
    Vector2 ToScreen(float x, float y) const {
        int ww = 1, wh = 1;
        if (SDL_Window* w = Display::window()) SDL_GetWindowSize(w, &ww, &wh);
        // The window and the render resolution may differ. With a 1600x900 window and an 800x450
        // screen, point (400, 225) becomes (200, 337.5). A size of 0 divides by 1 instead.
        float sx = static_cast<float>(Screen::width()) / static_cast<float>(ww > 0 ? ww : 1);
        float sy = static_cast<float>(Screen::height()) / static_cast<float>(wh > 0 ? wh : 1);
        return {x * sx, (static_cast<float>(wh) - y) * sy};
    }

    static std::string KeyName(SDL_Keycode k) {
        std::string n = SDL_GetKeyName(k);
        // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
        // of non-ASCII key names can be.
        for (char& c : n)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return n;
    }

    void OnEvent(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN:
                // Repeats sent while a key is held are dropped, so one press queues one key-down.
                if (!e.key.repeat) Input::QueueKey(KeyName(e.key.keysym.sym), true);
                break;
            case SDL_KEYUP:
                Input::QueueKey(KeyName(e.key.keysym.sym), false);
                break;
            case SDL_MOUSEMOTION:
                OnMouseMotion(e.motion);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                OnMouseButton(e.button);
                break;
            case SDL_MOUSEWHEEL:
                Input::QueueWheel(static_cast<float>(e.wheel.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                OnFinger(e.tfinger);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                OnControllerAdded(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                OnControllerRemoved(e.cdevice.which);
                break;
            case SDL_CONTROLLERAXISMOTION:
                OnControllerAxis(e.caxis);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
                break;
            default:
                break;
        }
    }

    void OnMouseMotion(const SDL_MouseMotionEvent& m) {
        if (m.which == SDL_TOUCH_MOUSEID) return;  // fingers arrive as finger events
        Vector2 p = ToScreen(static_cast<float>(m.x), static_cast<float>(m.y));
        Vector2 o = ToScreen(0, 0);
        // ToScreen flips y and so adds the screen height; subtracting the mapped origin leaves a
        // pure offset. In a 1600x900 window with an 800x450 screen, a motion of (10, 4) gives (5,
        // 448) - (0, 450) = (5, -2).
        Vector2 d = ToScreen(static_cast<float>(m.xrel), static_cast<float>(m.yrel)) - o;
        Input::QueueMouseMove(p, d);
    }

    void OnMouseButton(const SDL_MouseButtonEvent& m) {
        if (m.which == SDL_TOUCH_MOUSEID) return;
        // SDL counts left, middle, right, while the engine's order is left, right, middle, so the
        // number cannot just be shifted. Other buttons give -1 and queue only the position.
        int b = m.button == SDL_BUTTON_LEFT     ? 0
                : m.button == SDL_BUTTON_RIGHT  ? 1
                : m.button == SDL_BUTTON_MIDDLE ? 2
                                                : -1;
        // The position goes into the queue ahead of the button, so the click belongs to the place
        // where it happened.
        Input::QueueMouseMove(ToScreen(static_cast<float>(m.x), static_cast<float>(m.y)), {});
        if (b >= 0) Input::QueueMouseButton(b, m.type == SDL_MOUSEBUTTONDOWN);
    }

    /// Each finger of each touch device gets a finger id of its own for as long as it touches.
    void OnFinger(const SDL_TouchFingerEvent& f) {
        // Finger coordinates run from 0 to 1 with y down, so the window size plays no part: (0.25,
        // 0.25) on an 800x450 screen is (200, 337.5).
        Vector2 p{f.x * static_cast<float>(Screen::width()),
                  (1.0f - f.y) * static_cast<float>(Screen::height())};
        auto key = std::make_pair(f.touchId, f.fingerId);
        auto it = fingers_.find(key);
        if (f.type == SDL_FINGERDOWN) {
            // The free id is raised past the ids still held in fingers_, so two touching fingers
            // cannot share one. With 0 offered and 0 and 2 in use, it becomes 1, then 3.
            int id = Input::FreeFingerId();
            for (auto& [k, v] : fingers_)
                if (v >= id) id = std::max(id, v + 1);
            fingers_[key] = id;
            Input::QueueTouch(id, TouchPhase::Began, p);
        } else if (it != fingers_.end()) {
            // A finger missing from the map, such as one held when the focus was lost, is ignored
            // until it touches down again.
            Input::QueueTouch(it->second, f.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p);
            if (f.type == SDL_FINGERUP) fingers_.erase(it);
        }
    }

    void OnControllerAdded(int deviceIndex) {
        // The device index only serves to open the controller; removal events carry the instance
        // id, hence the map's key.
        if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex))
            controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
    }

    void OnControllerRemoved(SDL_JoystickID instance) {
        auto it = controllers_.find(instance);
        if (it == controllers_.end()) return;
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        // The two sticks are shared by all controllers. Centring them here keeps a stick held
        // during unplugging from staying pushed.
        sticks_[0] = sticks_[1] = {};
        Input::SetStick(0, {});
        Input::SetStick(1, {});
    }

    void OnControllerAxis(const SDL_ControllerAxisEvent& a) {
        // SDL's range is -32768 to 32767, so the far negative end comes out slightly beyond -1.
        float v = static_cast<float>(a.value) / 32767.0f;
        switch (a.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX:
                sticks_[0].x = v;
                break;
            case SDL_CONTROLLER_AXIS_LEFTY:
                // SDL counts stick y downwards; the sign is turned so that up is positive.
                sticks_[0].y = -v;
                break;
            case SDL_CONTROLLER_AXIS_RIGHTX:
                sticks_[1].x = v;
                break;
            case SDL_CONTROLLER_AXIS_RIGHTY:
                sticks_[1].y = -v;
                break;
            default:
                return;
        }
        // The dead zone is measured on the stick's length, not per axis, so two small deflections
        // can pass together. sticks_ keeps the raw values, since each event brings only one axis.
        for (int s = 0; s < 2; ++s)
            Input::SetStick(s, sticks_[s].magnitude() < Input::kStickDeadZone ? Vector2{} : sticks_[s]);
    }

    /// Keys and fingers held while the window loses focus would never be let go.
    void ReleaseEverything() {
        Input::ReleaseAll();
        fingers_.clear();
    }

    void ApplyDesktopState() {
        if (Cursor::lockState != appliedLock_) {
            appliedLock_ = Cursor::lockState;
            // Locked uses relative mode as well as the grab below; another mode than None only
            // grabs the window.
            SDL_SetRelativeMouseMode(appliedLock_ == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
            if (SDL_Window* w = Display::window())
                SDL_SetWindowGrab(w, appliedLock_ != CursorLockMode::None ? SDL_TRUE : SDL_FALSE);
        }
        if (Cursor::visible != appliedVisible_) {
            appliedVisible_ = Cursor::visible;
            SDL_ShowCursor(appliedVisible_ ? SDL_ENABLE : SDL_DISABLE);
        }
        // The counter is compared, not subtracted: several requests between two frames give one
        // rumble of 300 ms at about 75% strength.
        if (Handheld::vibrationCount() != vibrations_) {
            vibrations_ = Handheld::vibrationCount();
            for (auto& [id, c] : controllers_)
                SDL_GameControllerRumble(c, 0xC000, 0xC000, 300);
        }
    }

    int listener_ = 0;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    Vector2 sticks_[2];
    // These start at SDL's own defaults, so an untouched cursor causes no SDL call.
    CursorLockMode appliedLock_ = CursorLockMode::None;
    bool appliedVisible_ = true;
    int vibrations_ = 0;
};

const bool kRegistered = [] {
    EngineModules::Register("input", 10, [](Engine& e) { return std::make_unique<InputModule>(e); });
    return true;
}();

}  // namespace
}  // namespace nyx
