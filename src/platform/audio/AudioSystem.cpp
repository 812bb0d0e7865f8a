/*
 * Owns the optional sound device and moves sound along once per frame from EndFrame: with a device
 * its Update does the work, without one each source's own position is advanced. Opening a device
 * first closes the one before, so the module holds at most one. Window focus and app background
 * events only set a flag, which the next EndFrame acts on. A static initialiser registers the
 * module at program start.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include "platform/app/Display.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALDevice.h"
#include "platform/core/Log.h"

namespace nyx {

AudioSystem::AudioSystem(Engine& engine) {
    if (!engine.headless()) {
        OpenDevice();
        displayListener_ = Display::AddEventListener([this](const SDL_Event& e) {
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                SetBackgroundPaused(true);
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                SetBackgroundPaused(false);
            if (e.type == SDL_APP_WILLENTERBACKGROUND) SetBackgroundPaused(true);
            if (e.type == SDL_APP_DIDENTERFOREGROUND) SetBackgroundPaused(false);
        });
    }
}

AudioSystem::~AudioSystem() {
    // Removed first, because the callback captures this and must not outlive the module.
    if (displayListener_) Display::RemoveEventListener(displayListener_);
    CloseDevice();
}

bool AudioSystem::OpenDevice() {
    CloseDevice();
    std::string error;
    device_ = OpenALDevice::OpenDefault(error);
    if (!device_) {
        Log::Info("sound: " + error + "; the game runs silent");
        return false;
    }
    Log::Info("sound: playing on " + device_->deviceName());
    return true;
}

bool AudioSystem::OpenLoopback(int sampleRate) {
    CloseDevice();
    std::string error;
    device_ = OpenALDevice::OpenLoopback(sampleRate, error);
    if (!device_) Log::Warning("sound: " + error);
    return device_ != nullptr;
}

void AudioSystem::CloseDevice() {
    device_.reset();
}

void AudioSystem::EndFrame() {
    float dt = Time::unscaledDeltaTime();
    if (device_) {
        device_->Update(dt, backgroundPaused_);
        return;
    }
    // Cleared ahead of the pause check, as sounds started in the background would otherwise pile
    // up in the list.
    AudioSource::PendingOneShots().clear();  // the null device mixes nothing
    if (backgroundPaused_) return;
    for (AudioSource* s : AudioSource::All())
        s->Advance(dt);
}

namespace {
const bool kRegistered = [] {
    EngineModules::Register("audio", 50, [](Engine& e) { return std::make_unique<AudioSystem>(e); });
    return true;
}();
}  // namespace

}  // namespace nyx
