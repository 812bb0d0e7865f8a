// The sensors module: the accelerometer and the touch screen's presence, read once a frame on the
// desktop. The accelerometer is the device's own where the system has one, else a game
// controller's, else none (zero, or whatever the console's `tilt` set). It also turns the
// simulation of the mouse from fingers back on at every scene load, so one scene's choice does
// not carry into the next.
#include <SDL.h>

#include "platform/app/Display.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace nyx {

namespace {

/// SDL reports acceleration in m/s^2 with y up and z out of the screen; the engine reads it in g
/// with a device lying face up giving (0, 0, -1).
Vector3 ToGravityUnits(const float v[3]) {
    return {-v[0] / SDL_STANDARD_GRAVITY, -v[1] / SDL_STANDARD_GRAVITY, -v[2] / SDL_STANDARD_GRAVITY};
}

class SensorModule final : public EngineModule {
public:
    explicit SensorModule(Engine& e) : desktop_(!e.headless()) {
        Input::simulateMouseWithTouches = true;
        if (!desktop_) return;
        sensorsOn_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
        controllersOn_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (sensorsOn_) OpenDeviceAccelerometer();
        if (!sensor_ && controllersOn_) {
            FindControllerAccelerometer();
            // Controllers come and go: look again only when one does.
            listener_ = Display::AddEventListener([this](const SDL_Event& ev) {
                if (ev.type == SDL_CONTROLLERDEVICEADDED || ev.type == SDL_CONTROLLERDEVICEREMOVED)
                    FindControllerAccelerometer();
            });
        }
    }
    ~SensorModule() override {
        if (listener_) Display::RemoveEventListener(listener_);
        if (sensor_) SDL_SensorClose(sensor_);
        if (controller_) SDL_GameControllerClose(controller_);
        if (sensorsOn_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
        if (controllersOn_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    const char* name() const override { return "sensors"; }

    void OnSceneUnloading(Scene&) override { Input::simulateMouseWithTouches = true; }

    void Input() override {
        if (!desktop_) return;
        Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
        float v[3] = {0, 0, 0};
        if (sensor_ && SDL_SensorGetData(sensor_, v, 3) == 0) {
            Input::SetAcceleration(ToGravityUnits(v));
            return;
        }
        if (controller_ && SDL_GameControllerGetSensorData(controller_, SDL_SENSOR_ACCEL, v, 3) == 0)
            Input::SetAcceleration(ToGravityUnits(v));
    }

private:
    void OpenDeviceAccelerometer() {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            sensor_ = SDL_SensorOpen(i);
            if (sensor_) {
                Log::Info(std::string("accelerometer: ") + SDL_SensorGetName(sensor_));
                return;
            }
        }
    }

    /// Takes the first attached controller that has an accelerometer, if any.
    void FindControllerAccelerometer() {
        if (controller_) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
        }
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (!c) continue;
            if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
                SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0) {
                controller_ = c;
                Log::Info(std::string("accelerometer: game controller ") + SDL_GameControllerName(c));
                return;
            }
            SDL_GameControllerClose(c);
        }
    }

    bool desktop_;
    bool sensorsOn_ = false, controllersOn_ = false;
    SDL_Sensor* sensor_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    int listener_ = 0;
};

const bool kRegistered = [] {
    EngineModules::Register("sensors", 11, [](Engine& e) { return std::make_unique<SensorModule>(e); });
    return true;
}();

}  // namespace
}  // namespace nyx
