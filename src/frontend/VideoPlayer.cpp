/*
 * Finds the image and video source on its own object, listens for the start of playback and then
 * hides the overlay after a delay. The subscription made in Awake is removed in OnDestroy.
 */
#include "frontend/VideoPlayer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace nyx {

NYX_REGISTER_COMPONENT(VideoPlayer);

namespace {
constexpr float kOverlaySeconds = 2.0f;  // of playback before the overlay hides (scaled time)
}

void VideoPlayer::Awake() {
    rawImage = GetComponent<RawImage>();
    vp = GetComponent<VideoSource>();
    if (!vp) {
        Log::Warning("VideoPlayer on \"" + gameObject()->name +
                     "\": no VideoSource on the same object; the overlay stays until the scene changes");
        return;
    }
    // The handler holds a Ref and tests it, so an event raised after this component is gone does
    // nothing.
    Ref<VideoPlayer> self(this);
    subscription_ = vp->started.Add([self](VideoSource& source) {
        if (self) self->videoPlayerStart(source);
    });
}

void VideoPlayer::OnDestroy() {
    // The id stays 0 when Awake found no source, and there is nothing to remove then.
    if (vp && subscription_) vp->started.Remove(subscription_);
}

void VideoPlayer::videoPlayerStart(VideoSource&) {
    StartRoutine(HideOverlay());
}

Routine VideoPlayer::HideOverlay() {
    co_await Wait(kOverlaySeconds);
    if (loading) loading->SetActive(false);
    if (rawImage) rawImage->SetEnabled(false);
}

}  // namespace nyx
