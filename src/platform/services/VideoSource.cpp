#include "platform/services/VideoSource.h"

#include "platform/core/RefTarget.h"
#include "platform/core/Time.h"

namespace nyx {

NYX_REGISTER_COMPONENT(VideoSource);

void VideoSource::Awake() {
    if (playOnAwake) Play();
}

void VideoSource::Play() {
    if (state_ != State::Stopped) return;
    state_ = State::Starting;
    time_ = 0;
    sawFrame_ = false;
}

void VideoSource::Stop() {
    state_ = State::Stopped;
    time_ = 0;
}

void VideoSource::OnDisable() {
    Stop();
}

void VideoSource::Update() {
    if (state_ == State::Starting) sawFrame_ = true;
    if (state_ == State::Playing) time_ += Time::deltaTime();
}

void VideoSource::LateUpdate() {
    if (state_ != State::Starting || !sawFrame_) return;
    state_ = State::Playing;
    started.Raise(*this);
}

}  // namespace nyx
