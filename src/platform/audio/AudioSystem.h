#pragma once
// The sound module. Headless (and on a machine without a sound card) it is the whole sound
// system: playing sources advance by the frame's unscaled time and stop at the end of their clip.
// On the desktop it drives OpenAL Soft, which plays the sources and reports their positions back,
// so the game reads the same state either way. Sound pauses while the window is in the background.
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace nyx {

class OpenALDevice;

class AudioSystem final : public EngineModule {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    const char* name() const override { return "audio"; }
    void EndFrame() override;

    /// Opens the system's sound card; false (the null device stays) when there is none.
    bool OpenDevice();
    /// Mixes into memory in step with the frames instead of a sound card (tests).
    bool OpenLoopback(int sampleRate = 44100);
    void CloseDevice();
    /// The OpenAL device, or null for the null device.
    OpenALDevice* device() const { return device_.get(); }

    /// While paused (window in the background) nothing is heard and positions stand still.
    void SetBackgroundPaused(bool paused) { backgroundPaused_ = paused; }
    bool backgroundPaused() const { return backgroundPaused_; }

private:
    std::unique_ptr<OpenALDevice> device_;
    int displayListener_ = 0;
    bool backgroundPaused_ = false;
};

}  // namespace nyx
