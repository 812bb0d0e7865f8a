#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/core/Log.h"

namespace nyx {

namespace {

constexpr float kKeyAxisSpeed = 3;  // keyboard axes move 3 units per second toward their target
constexpr float kMouseAxisPerPixel = 0.1f;
constexpr int kMouseButtons = 3;

struct Event {
    enum class Kind { Key, Touch, MouseButton, MouseMove, Wheel } kind = Kind::Key;
    std::string key;
    bool down = false;
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 pos, delta;
    float wheel = 0;
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct State {
    std::vector<Event> queue;
    std::vector<Touch> touches;
    std::set<std::string, std::less<>> held, down, up;
    bool mouseHeld[kMouseButtons] = {}, mouseDown[kMouseButtons] = {}, mouseUp[kMouseButtons] = {};
    bool mouseSeen = false;
    Vector2 mousePos, mouseDelta;
    float wheel = 0;
    Vector3 accel;
    Vector2 sticks[2];
    Vector2 pendingSticks[2];
    float smoothH = 0, smoothV = 0;
    int mouseFinger = -1;       // finger of the touch the left mouse button makes
    int touchMouseFinger = -1;  // finger that acts as the left mouse button (simulateMouseWithTouches)
    bool touchSupported = true;
    InputDevice lastDevice = InputDevice::None;
    std::set<std::string> warned;
    // Whether SDL knows a key name: its lookup compares against every key name it has, and the
    // components ask for the same few names every frame.
    std::unordered_map<std::string, bool, NameHash, std::equal_to<>> keyNames;
};
constexpr size_t kMaxKnownKeyNames = 1024;  // typed names are not remembered past this
State& S() {
    static State s;
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void WarnOnce(const std::string& what) {
    if (S().warned.insert(what).second) Log::Error(what);
}

Touch* FindTouch(int id) {
    for (auto& t : S().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool Ending(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

/// Applies one touch event; returns false when it must wait for the next frame (a finger that
/// went down this frame lifts next frame, so every touch is seen as Began once).
bool ApplyTouch(int id, TouchPhase phase, Vector2 pos) {
    auto& s = S();
    Touch* t = FindTouch(id);
    if (t && Ending(t->phase)) return false;  // the finger id is reused next frame
    switch (phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!t) {
                Touch n;
                n.fingerId = id;
                n.position = pos;
                n.phase = TouchPhase::Began;
                s.touches.push_back(n);
                return true;
            }
            if (phase == TouchPhase::Stationary) {
                t->position = pos;
                return true;
            }
            if (t->phase != TouchPhase::Began) {
                t->deltaPosition += pos - t->position;
                t->phase = TouchPhase::Moved;
                t->deltaTime = 0;
            }
            t->position = pos;
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!t) return true;
            if (t->phase == TouchPhase::Began) return false;
            t->deltaPosition += pos - t->position;
            t->position = pos;
            t->phase = phase;
            return true;
    }
    return true;
}

float KeyTarget(const char* minus1, const char* minus2, const char* plus1, const char* plus2) {
    auto& h = S().held;
    float v = 0;
    if (h.count(plus1) || h.count(plus2)) v += 1;
    if (h.count(minus1) || h.count(minus2)) v -= 1;
    return v;
}

float Smooth(float cur, float target, float dt) {
    if (target != 0 && cur != 0 && (target > 0) != (cur > 0)) cur = 0;  // snap when reversing
    return Mathf::MoveTowards(cur, target, kKeyAxisSpeed * dt);
}

/// The first real finger (not the one the mouse makes) presses, drags and lets go of the left
/// mouse button. The simulated button does not count as a mouse being present.
void SimulateMouseFromTouch() {
    auto& s = S();
    if (s.touchMouseFinger >= 0) {
        Touch* t = FindTouch(s.touchMouseFinger);
        if (!t || Ending(t->phase) || !Input::simulateMouseWithTouches) {
            if (t) s.mousePos = t->position;
            s.mouseHeld[0] = false;
            s.mouseUp[0] = true;
            s.touchMouseFinger = -1;
        } else {
            s.mousePos = t->position;
        }
        return;
    }
    if (!Input::simulateMouseWithTouches || s.mouseHeld[0] || s.mouseUp[0]) return;
    for (const Touch& t : s.touches) {
        if (t.fingerId == s.mouseFinger || t.phase != TouchPhase::Began) continue;
        s.touchMouseFinger = t.fingerId;
        s.mousePos = t.position;
        s.mouseHeld[0] = s.mouseDown[0] = true;
        return;
    }
}

/// The larger of two contributions to an axis.
float Combine(float a, float b) {
    return std::fabs(a) >= std::fabs(b) ? a : b;
}

}  // namespace

bool Input::simulateTouchWithMouse = true;
bool Input::simulateMouseWithTouches = true;

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        WarnOnce("Input.GetTouch: index " + std::to_string(index) + " is out of range (touchCount is " +
                 std::to_string(t.size()) + ")");
        return {};
    }
    return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
bool Input::touchSupported() {
    return S().touchSupported;
}
int Input::mouseFingerId() {
    return S().mouseFinger;
}
void Input::SetTouchSupported(bool on) {
    S().touchSupported = on;
}

bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kMouseButtons && S().mouseHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kMouseButtons && S().mouseDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < kMouseButtons && S().mouseUp[b];
}
Vector3 Input::mousePosition() {
    return {S().mousePos.x, S().mousePos.y, 0};
}
bool Input::mousePresent() {
    return S().mouseSeen;
}
InputDevice Input::lastDevice() {
    return S().lastDevice;
}

bool Input::IsKeyName(const std::string& name) {
    if (name.empty()) return false;
    auto& known = S().keyNames;
    if (auto it = known.find(std::string_view(name)); it != known.end()) return it->second;
    bool isKey = SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
    if (known.size() < kMaxKnownKeyNames) known.emplace(name, isKey);
    return isKey;
}

int Input::KeyCode(const std::string& name) {
    if (name.empty()) return 0;
    SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    return k == SDLK_UNKNOWN ? 0 : static_cast<int>(k);
}

std::string Input::KeyNameFor(int code) {
    if (code == 0) return {};
    std::string n = Lower(SDL_GetKeyName(static_cast<SDL_Keycode>(code)));
    return IsKeyName(n) ? n : std::string();
}

namespace {
bool CheckKey(const std::string& name) {
    if (Input::IsKeyName(name)) return true;
    WarnOnce("Input: there is no key named \"" + name + "\"");
    return false;
}
}  // namespace

namespace {
bool IsLower(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::tolower(static_cast<unsigned char>(c)) == static_cast<unsigned char>(c);
    });
}
/// Whether the key `name` is in `keys`; the names the components ask for are mostly in lower case
/// already, and the lists are mostly empty.
bool KeyIn(const std::set<std::string, std::less<>>& keys, const std::string& name) {
    if (IsLower(name)) return CheckKey(name) && !keys.empty() && keys.count(name);
    std::string k = Lower(name);
    return CheckKey(k) && !keys.empty() && keys.count(k);
}
}  // namespace

bool Input::KeyHeld(const std::string& key) {
    auto& s = S().held;
    return !s.empty() && s.count(key);
}
bool Input::KeyWentDown(const std::string& key) {
    auto& s = S().down;
    return !s.empty() && s.count(key);
}
bool Input::KeyWentUp(const std::string& key) {
    auto& s = S().up;
    return !s.empty() && s.count(key);
}

bool Input::GetKey(const std::string& name) {
    return KeyIn(S().held, name);
}
bool Input::GetKeyDown(const std::string& name) {
    return KeyIn(S().down, name);
}
bool Input::GetKeyUp(const std::string& name) {
    return KeyIn(S().up, name);
}
bool Input::anyKey() {
    auto& s = S();
    return !s.held.empty() || s.mouseHeld[0] || s.mouseHeld[1] || s.mouseHeld[2];
}
std::vector<std::string> Input::keysDown() {
    return {S().down.begin(), S().down.end()};
}
bool Input::anyKeyDown() {
    auto& s = S();
    return !s.down.empty() || s.mouseDown[0] || s.mouseDown[1] || s.mouseDown[2];
}

float Input::GetAxisRaw(const std::string& name) {
    auto& s = S();
    const std::string_view n = name;  // compared by length first
    if (n == "Horizontal") return Combine(KeyTarget("a", "left", "d", "right"), s.sticks[0].x);
    if (n == "Vertical") return Combine(KeyTarget("s", "down", "w", "up"), s.sticks[0].y);
    if (n == "Mouse X") return s.mouseDelta.x * kMouseAxisPerPixel;
    if (n == "Mouse Y") return s.mouseDelta.y * kMouseAxisPerPixel;
    if (n == "Mouse ScrollWheel") return s.wheel * kMouseAxisPerPixel;
    if (n == "LeftStick X") return s.sticks[0].x;
    if (n == "LeftStick Y") return s.sticks[0].y;
    if (n == "RightStick X") return s.sticks[1].x;
    if (n == "RightStick Y") return s.sticks[1].y;
    WarnOnce("Input: the axis \"" + name + "\" is not set up");
    return 0;
}

float Input::GetAxis(const std::string& name) {
    auto& s = S();
    const std::string_view n = name;
    if (n == "Horizontal") return Combine(s.smoothH, s.sticks[0].x);
    if (n == "Vertical") return Combine(s.smoothV, s.sticks[0].y);
    return GetAxisRaw(name);
}

Vector3 Input::acceleration() {
    return S().accel;
}

void Input::QueueKey(const std::string& name, bool down) {
    Event e;
    e.kind = Event::Kind::Key;
    e.key = Lower(name);
    e.down = down;
    S().queue.push_back(std::move(e));
}
void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
    Event e;
    e.kind = Event::Kind::Touch;
    e.id = fingerId;
    e.phase = phase;
    e.pos = position;
    S().queue.push_back(std::move(e));
}
void Input::QueueMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) return;
    Event e;
    e.kind = Event::Kind::MouseButton;
    e.id = button;
    e.down = down;
    S().queue.push_back(std::move(e));
}
void Input::QueueMouseMove(Vector2 position, Vector2 delta) {
    Event e;
    e.kind = Event::Kind::MouseMove;
    e.pos = position;
    e.delta = delta;
    S().queue.push_back(std::move(e));
}
void Input::QueueWheel(float delta) {
    Event e;
    e.kind = Event::Kind::Wheel;
    e.wheel = delta;
    S().queue.push_back(std::move(e));
}
void Input::SetAcceleration(Vector3 g) {
    S().accel = g;
}
void Input::SetStick(int stick, Vector2 value) {
    if (stick < 0 || stick > 1) return;
    S().pendingSticks[stick] = {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)};
}

int Input::FreeFingerId() {
    auto& s = S();
    std::set<int> used;
    for (auto& t : s.touches)
        used.insert(t.fingerId);
    for (auto& e : s.queue)
        if (e.kind == Event::Kind::Touch) used.insert(e.id);
    if (s.mouseFinger >= 0) used.insert(s.mouseFinger);
    int id = 0;
    while (used.count(id))
        ++id;
    return id;
}

namespace {

/// This frame's presses, releases, motion and wheel start empty; the sticks take their last values.
void StartFrame(State& s) {
    s.down.clear();
    s.up.clear();
    for (int b = 0; b < kMouseButtons; ++b)
        s.mouseDown[b] = s.mouseUp[b] = false;
    s.mouseDelta = {};
    s.wheel = 0;
    s.sticks[0] = s.pendingSticks[0];
    s.sticks[1] = s.pendingSticks[1];
    if (s.sticks[0].magnitude() > 0.5f || s.sticks[1].magnitude() > 0.5f)
        s.lastDevice = InputDevice::Controller;
}

/// Touches that ended last frame are gone; the others stand still until an event moves them.
void AgeTouches(State& s, float dt) {
    s.touches.erase(
        std::remove_if(s.touches.begin(), s.touches.end(), [](const Touch& t) { return Ending(t.phase); }),
        s.touches.end());
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.deltaTime += dt;
    }
}

/// Once an event of a kind waits, later ones of that kind wait behind it, keeping order.
bool WaitsBehind(const std::vector<Event>& later, const Event& e) {
    return std::any_of(later.begin(), later.end(), [&](const Event& l) {
        if (l.kind != e.kind) return false;
        if (e.kind == Event::Kind::Key) return l.key == e.key;
        if (e.kind == Event::Kind::Touch || e.kind == Event::Kind::MouseButton) return l.id == e.id;
        return false;
    });
}

void NoteDevice(State& s, const Event& e) {
    if (e.kind == Event::Kind::Touch)
        s.lastDevice = InputDevice::Touch;
    else if (e.kind != Event::Kind::MouseMove || e.delta.sqrMagnitude() > 0)
        s.lastDevice = InputDevice::MouseKeyboard;
}

/// A key goes down or up at most once a frame: a press after a release (or the other way round)
/// in the same frame waits for the next one. Returns whether the event was used.
bool ApplyKey(State& s, const Event& e) {
    if (e.down) {
        if (s.up.count(e.key)) return false;
        if (s.held.insert(e.key).second) s.down.insert(e.key);
    } else {
        if (s.down.count(e.key)) return false;
        if (s.held.erase(e.key)) s.up.insert(e.key);
    }
    return true;
}

/// As a key; the left button also makes a touch when touches are simulated with the mouse.
bool ApplyMouseButton(State& s, const Event& e) {
    int b = e.id;
    s.mouseSeen = true;
    if (e.down) {
        if (s.mouseUp[b]) return false;
        if (!s.mouseHeld[b]) {
            s.mouseHeld[b] = s.mouseDown[b] = true;
            if (b == 0 && Input::simulateTouchWithMouse) {
                s.mouseFinger = Input::FreeFingerId();
                ApplyTouch(s.mouseFinger, TouchPhase::Began, s.mousePos);
            }
        }
    } else {
        if (s.mouseDown[b]) return false;
        if (s.mouseHeld[b]) {
            s.mouseHeld[b] = false;
            s.mouseUp[b] = true;
            if (b == 0 && s.mouseFinger >= 0) {
                ApplyTouch(s.mouseFinger, TouchPhase::Ended, s.mousePos);
                s.mouseFinger = -1;
            }
        }
    }
    return true;
}

void ApplyMouseMove(State& s, const Event& e) {
    s.mouseSeen = true;
    s.mousePos = e.pos;
    s.mouseDelta += e.delta;
    if (s.mouseFinger >= 0) ApplyTouch(s.mouseFinger, TouchPhase::Moved, e.pos);
}

/// Returns whether the event was used; one that was not waits for the next frame.
bool Apply(State& s, const Event& e) {
    NoteDevice(s, e);
    switch (e.kind) {
        case Event::Kind::Key:
            return ApplyKey(s, e);
        case Event::Kind::Touch:
            return ApplyTouch(e.id, e.phase, e.pos);
        case Event::Kind::MouseButton:
            return ApplyMouseButton(s, e);
        case Event::Kind::MouseMove:
            ApplyMouseMove(s, e);
            return true;
        case Event::Kind::Wheel:
            s.wheel += e.wheel;
            return true;
    }
    return true;
}

/// Applies the queued events in order; those that cannot take effect this frame stay queued.
void ApplyQueue(State& s) {
    std::vector<Event> later;
    std::vector<Event> queue;
    queue.swap(s.queue);
    for (auto& e : queue)
        if (WaitsBehind(later, e) || !Apply(s, e)) later.push_back(std::move(e));
    // Events queued while applying (none today) stay behind the waiting ones.
    later.insert(later.end(), s.queue.begin(), s.queue.end());
    s.queue = std::move(later);
}

}  // namespace

void Input::BeginFrame(float dt) {
    auto& s = S();
    StartFrame(s);
    AgeTouches(s, dt);
    ApplyQueue(s);
    SimulateMouseFromTouch();
    s.smoothH = Smooth(s.smoothH, KeyTarget("a", "left", "d", "right"), dt);
    s.smoothV = Smooth(s.smoothV, KeyTarget("s", "down", "w", "up"), dt);
}

void Input::ReleaseAll() {
    auto& s = S();
    for (const auto& k : s.held)
        QueueKey(k, false);
    for (int b = 0; b < kMouseButtons; ++b)
        if (s.mouseHeld[b]) QueueMouseButton(b, false);
    for (const auto& t : s.touches)
        if (!Ending(t.phase) && t.fingerId != s.mouseFinger)
            QueueTouch(t.fingerId, TouchPhase::Canceled, t.position);
    for (int i = 0; i < 2; ++i)
        s.pendingSticks[i] = {};
}

void Input::Reset() {
    S() = State{};
}

namespace {
int g_vibrations = 0;
}
// The desktop's input module turns new vibrations into a controller rumble.
void Handheld::Vibrate() {
    ++g_vibrations;
}
int Handheld::vibrationCount() {
    return g_vibrations;
}

}  // namespace nyx
