/*
 * Plays the game's sources and one-shots through OpenAL, either on a sound card or into memory.
 * Update runs once a frame: it drops the bindings of destroyed sources, reloads a voice with Apply
 * when its source's generation or clip changed, refreshes volume and position, starts waiting
 * one-shots, and lastly writes the heard position back to the sources with ReadBack. Short clips
 * share one buffer per clip through BufferFor, while long ones are decoded chunk by chunk by
 * FillStream. A voice has to let go of its buffers before they are deleted.
 */
#include "platform/audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <unordered_set>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace nyx {

namespace {
// Four chunks of 8192 frames are 32768 frames, about 0.74 s at 44.1 kHz. A game frame longer than
// that lets a stream run dry, and ReadBack then has to start its voice again.
constexpr int kStreamBuffers = 4;
constexpr int kStreamChunkFrames = 8192;  // about 0.19 s at 44.1 kHz; four of them are queued
constexpr size_t kMaxOneShotVoices = 32;

// Extension functions, looked up at run time; they stay null until OpenLoopback has fetched them.
LPALCLOOPBACKOPENDEVICESOFT p_alcLoopbackOpenDeviceSOFT = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT p_alcIsRenderFormatSupportedSOFT = nullptr;
LPALCRENDERSAMPLESSOFT p_alcRenderSamplesSOFT = nullptr;

// Our world is left-handed (x right, y up, z forward); OpenAL is right-handed, so z flips.
void ToAL(Vector3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Bindings are keyed by address, and a new source can be created at the address of a destroyed
// one; comparing the flag with the source's own tells them apart. This may read s, so s must point
// to an existing source.
bool Alive(const std::weak_ptr<bool>& w, const AudioSource* s) {
    auto p = w.lock();
    return p && *p && p == s->aliveFlag();
}
}  // namespace

/// A clip decoded while it plays: a few chunks queued ahead on the voice.
struct OpenALDevice::Stream {
    // Held for the life of the stream, because stb_vorbis reads from this memory while decoding
    // and makes no copy of it.
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    stb_vorbis* vorbis = nullptr;
    long frames = 0;
    int channels = 1;
    int rate = 44100;
    // Clip frame at which the next decoded chunk begins; goes back to 0 when a loop rewinds.
    long decodePos = 0;
    bool ended = false;  // the decoder reached the end and the source does not loop
    // Where in the clip a queued chunk came from, so that ReadBack can turn an offset in the queue
    // into a clip position.
    struct Queued {
        unsigned buffer;
        long start, count;
    };
    std::deque<Queued> queued;
    std::vector<unsigned> freeBuffers;
    std::vector<short> scratch;

    // The voice must have been stopped and detached before this runs: OpenAL refuses to delete a
    // buffer that is still attached to a source.
    ~Stream() {
        if (vorbis) stb_vorbis_close(vorbis);
        for (auto& q : queued)
            freeBuffers.push_back(q.buffer);
        if (!freeBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(freeBuffers.size()), freeBuffers.data());
    }
};

struct OpenALDevice::Binding {
    std::weak_ptr<bool> alive;
    unsigned source = 0;  // 0: no voice could be had; the source is then only simulated
    // Differs from the count of a newly started source, so the first Update after binding runs
    // Apply.
    unsigned generation = ~0u;
    // Keeps the clip alive while it is bound, which also keeps CollectGarbage from deleting its
    // buffer.
    std::shared_ptr<AudioClip> clip;
    std::unique_ptr<Stream> stream;
    bool audible = false;  // a buffer or stream is attached
};

struct OpenALDevice::Buffer {
    // Weak, so that the cache does not keep a clip in memory once the game has dropped it.
    std::weak_ptr<AudioClip> clip;
    unsigned id = 0;
};

namespace {
// ALSA writes every failed look-up to stderr (nine lines on a machine without a sound card, for
// one failed open); the outcome is reported once by the caller instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

std::unique_ptr<OpenALDevice> OpenALDevice::OpenDefault(std::string& error) {
    snd_lib_error_set_handler(&QuietAlsa);
    // OpenAL Soft's own error lines likewise, unless whoever started the game asked for them.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        error = "no sound device could be opened";
        return nullptr;
    }
    std::unique_ptr<OpenALDevice> d(new OpenALDevice());
    // Init closes the device itself when it fails and clears device_, so destroying d here does
    // not close it a second time.
    if (!d->Init(dev, false, 0, error)) return nullptr;
    return d;
}

std::unique_ptr<OpenALDevice> OpenALDevice::OpenLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the OpenAL library has no loopback devices";
        return nullptr;
    }
    p_alcLoopbackOpenDeviceSOFT = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    p_alcIsRenderFormatSupportedSOFT = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    p_alcRenderSamplesSOFT =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!p_alcLoopbackOpenDeviceSOFT || !p_alcRenderSamplesSOFT || !p_alcIsRenderFormatSupportedSOFT) {
        error = "the OpenAL loopback functions are missing";
        return nullptr;
    }
    ALCdevice* dev = p_alcLoopbackOpenDeviceSOFT(nullptr);
    if (!dev) {
        error = "no loopback sound device could be opened";
        return nullptr;
    }
    if (!p_alcIsRenderFormatSupportedSOFT(dev, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(dev);
        error = "the loopback device cannot mix stereo floats at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    std::unique_ptr<OpenALDevice> d(new OpenALDevice());
    if (!d->Init(dev, true, sampleRate, error)) return nullptr;
    return d;
}

// Takes over dev: on success the destructor closes it, on failure it is closed here.
bool OpenALDevice::Init(ALCdevice* dev, bool loopback, int sampleRate, std::string& error) {
    device_ = dev;
    loopback_ = loopback;
    std::vector<ALCint> attrs;
    if (loopback) {
        attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                 ALC_FLOAT_SOFT,           ALC_FREQUENCY,   sampleRate};
    }
    // The attribute list ends with a zero. For a sound card the terminator is the whole list,
    // which leaves the format to OpenAL's defaults.
    attrs.push_back(0);
    context_ = alcCreateContext(dev, attrs.data());
    if (!context_ || !alcMakeContextCurrent(context_)) {
        error = "no sound context could be created";
        if (context_) alcDestroyContext(context_);
        alcCloseDevice(dev);
        context_ = nullptr;
        device_ = nullptr;
        return false;
    }
    ALCint freq = sampleRate;
    // The device may run at another rate than the one asked for; the rate it reports is what
    // Update uses to work out how many frames to render.
    alcGetIntegerv(dev, ALC_FREQUENCY, 1, &freq);
    sampleRate_ = freq > 0 ? freq : 44100;
    const ALCchar* n = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    deviceName_ = n ? n : "";
    // Gain is the reference distance divided by the distance, with the distance held between the
    // reference and the maximum (at rolloff 1). With distances 1 and 25, a sound 4 units away
    // plays at 1/4, and from 25 units on it stays at 1/25 instead of fading to silence.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

OpenALDevice::~OpenALDevice() {
    ReleaseAll();
    // A context must not be current when it is destroyed, and the device can be closed only after
    // its context is gone.
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
}

void OpenALDevice::ReleaseAll() {
    if (!context_) return;
    alcMakeContextCurrent(context_);
    for (auto& [s, b] : bindings_) {
        if (b->source) {
            alSourceStop(b->source);
            alSourcei(b->source, AL_BUFFER, 0);
            alDeleteSources(1, &b->source);
        }
        // After the voice is deleted, since the stream deletes its own buffers. The shared buffers
        // follow at the end for the same reason, once the one-shot voices are gone too.
        b->stream.reset();
    }
    bindings_.clear();
    for (unsigned v : oneShotVoices_) {
        alSourceStop(v);
        alDeleteSources(1, &v);
    }
    oneShotVoices_.clear();
    for (auto& [c, buf] : buffers_)
        alDeleteBuffers(1, &buf->id);
    buffers_.clear();
}

int OpenALDevice::voiceCount() const {
    int n = static_cast<int>(oneShotVoices_.size());
    for (auto& [s, b] : bindings_)
        if (b->source) ++n;
    return n;
}

// Returns the OpenAL buffer with the clip's samples, uploading them on first use, or 0 on failure.
// A failure is not cached, so the next call tries again. Short clips are decoded here, through
// pcm(), if nothing has asked for their samples before.
unsigned OpenALDevice::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second->clip.lock() == clip) return it->second->id;
        alDeleteBuffers(1, &it->second->id);  // a new clip at the address of a freed one
        buffers_.erase(it);
    }
    auto b = std::make_unique<Buffer>();
    b->clip = clip;
    // Discards any earlier error, so the check after the upload sees only the errors of these
    // calls.
    alGetError();
    alGenBuffers(1, &b->id);
    ALenum fmt = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const std::vector<short>& pcm = clip->pcm();
    alBufferData(b->id, fmt, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(short)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("sound clip " + clip->name + " could not be handed to the sound device");
        alDeleteBuffers(1, &b->id);
        return 0;
    }
    unsigned id = b->id;
    buffers_[clip.get()] = std::move(b);
    return id;
}

namespace {
/// Decodes the next chunks of a stream into its free buffers and queues them on `source`.
void FillStream(unsigned source, auto& st, bool loop) {
    while (!st.freeBuffers.empty() && !st.ended) {
        st.scratch.resize(static_cast<size_t>(kStreamChunkFrames) * static_cast<size_t>(st.channels));
        // The decoder is given the room in shorts but returns frames per channel: a full stereo
        // chunk offers 16384 shorts and yields 8192 frames. A result of 0 means the end of the
        // clip.
        int got = stb_vorbis_get_samples_short_interleaved(st.vorbis, st.channels, st.scratch.data(),
                                                           static_cast<int>(st.scratch.size()));
        if (got <= 0) {
            if (loop && st.frames > 0) {
                // Looping is done here by rewinding the decoder, so the first chunk of the next
                // round is queued right behind the last one of this round. If nothing can be
                // decoded even from the start, the stream ends instead of trying again.
                stb_vorbis_seek_start(st.vorbis);
                st.decodePos = 0;
                got = stb_vorbis_get_samples_short_interleaved(st.vorbis, st.channels, st.scratch.data(),
                                                               static_cast<int>(st.scratch.size()));
                if (got <= 0) {
                    st.ended = true;
                    break;
                }
            } else {
                st.ended = true;
                break;
            }
        }
        unsigned buf = st.freeBuffers.back();
        st.freeBuffers.pop_back();
        ALenum fmt = st.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buf, fmt, st.scratch.data(), static_cast<ALsizei>(got * st.channels * sizeof(short)),
                     st.rate);
        alSourceQueueBuffers(source, 1, &buf);
        // Recorded before decodePos moves on, so start is the chunk's first frame.
        st.queued.push_back({buf, st.decodePos, got});
        st.decodePos += got;
    }
}
}  // namespace

// Reloads the voice from the source's state after a play, stop, seek, pause or clip change. It
// starts from s.time(), so a pause leaves the voice loaded but not started, and the reload on
// UnPause continues from the same place. When nothing can be attached, audible stays false and
// ReadBack advances the source by time alone.
void OpenALDevice::Apply(AudioSource& s, Binding& b) {
    const auto& clip = s.clip.ptr;
    if (b.source) {
        alSourceStop(b.source);
        alSourcei(b.source, AL_BUFFER, 0);  // also unqueues a stream's buffers
    }
    b.stream.reset();
    b.clip = clip;
    b.audible = false;
    // Recorded before the early returns, so a stopped or unplayable source is not reloaded on
    // every frame.
    b.generation = s.generation();
    if (!b.source || !s.isPlaying() || !clip) return;
    if (clip->streamed()) {
        auto st = std::make_unique<Stream>();
        st->bytes = clip->encoded;
        int err = 0;
        st->vorbis = st->bytes ? stb_vorbis_open_memory(st->bytes->data(),
                                                        static_cast<int>(st->bytes->size()), &err, nullptr)
                               : stb_vorbis_open_filename(clip->streamFile.c_str(), &err, nullptr);
        if (!st->vorbis) {
            // Gone or damaged since it was loaded: silent, said once per clip.
            if (unreadable_.insert(clip->name).second)
                Log::Warning("sound clip " + clip->name + " cannot be decoded any more (decoder error " +
                             std::to_string(err) + "); not played");
            return;
        }
        st->channels = clip->channels;
        st->rate = clip->sampleRate;
        st->frames = clip->frameCount();
        // Seconds to frames: 1.5 s at 44100 Hz is frame 66150. The clamp keeps the start within
        // the clip.
        long start = std::clamp(static_cast<long>(static_cast<double>(s.time()) * st->rate), 0L, st->frames);
        if (start > 0) stb_vorbis_seek(st->vorbis, static_cast<unsigned>(start));
        st->decodePos = start;
        st->freeBuffers.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, st->freeBuffers.data());
        // With looping on, OpenAL would repeat the queued chunks and not mark them as processed,
        // so no new ones could follow.
        alSourcei(b.source, AL_LOOPING, AL_FALSE);
        FillStream(b.source, *st, s.loop);
        b.stream = std::move(st);
        b.audible = true;
    } else if (clip->hasPcm()) {
        unsigned buf = BufferFor(clip);
        if (!buf) return;
        alSourcei(b.source, AL_BUFFER, static_cast<ALint>(buf));
        alSourcef(b.source, AL_SEC_OFFSET, std::clamp(s.time(), 0.0f, clip->length));
        b.audible = true;
    }
    if (b.audible) {
        // Set before playing, so the sound does not start with the volume or position of an
        // earlier use of the voice.
        SetParams(s, b);
        if (!s.paused()) alSourcePlay(b.source);
    }
}

// Runs every frame for each bound source, so changes to volume, pitch, loop, distances or position
// are heard without a reload.
void OpenALDevice::SetParams(AudioSource& s, Binding& b) {
    if (!b.source) return;
    alSourcef(b.source, AL_GAIN, std::max(0.0f, s.volume));
    // OpenAL accepts only a pitch above zero, so a pitch of 0 or less plays at 0.01.
    alSourcef(b.source, AL_PITCH, std::clamp(s.pitch, 0.01f, 4.0f));
    if (!b.stream) alSourcei(b.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    if (s.spatialBlend > 0 && s.transform()) {
        ALfloat p[3];
        ToAL(s.transform()->position(), p);
        alSourcei(b.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(b.source, AL_POSITION, p);
        alSourcef(b.source, AL_REFERENCE_DISTANCE, std::max(0.01f, s.minDistance));
        // The maximum is kept at or above the minimum, whatever order the two fields are in.
        alSourcef(b.source, AL_MAX_DISTANCE, std::max(s.minDistance, s.maxDistance));
        alSourcef(b.source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        const ALfloat zero[3] = {0, 0, 0};
        // Relative to the listener, at its own position and without rolloff, the sound stays
        // equally loud wherever the listener goes.
        alSourcei(b.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(b.source, AL_POSITION, zero);
        alSourcef(b.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

// Brings the source up to date with what its voice has played. A streamed voice also gets its
// played chunks refilled here, so this has to run regularly while a stream plays.
void OpenALDevice::ReadBack(AudioSource& s, Binding& b, float dt, bool paused) {
    if (!s.isPlaying() || s.paused()) return;
    if (!b.audible) {
        // Clips without samples (made in code) and sources without a voice are only simulated.
        if (!paused) s.Advance(dt);
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(b.source, AL_SOURCE_STATE, &state);
    if (b.stream) {
        Stream& st = *b.stream;
        ALint processed = 0;
        alGetSourcei(b.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed && !st.queued.empty(); ++i) {
            unsigned buf = st.queued.front().buffer;
            alSourceUnqueueBuffers(b.source, 1, &buf);
            st.queued.pop_front();
            st.freeBuffers.push_back(buf);
        }
        FillStream(b.source, st, s.loop);
        // FillStream has just run, so an empty queue means that the decoder has ended and the last
        // chunk has been played.
        if (st.queued.empty()) {
            s.SyncFromDevice(0, false);  // the end of a clip that does not loop
            return;
        }
        if (state != AL_PLAYING && !paused) alSourcePlay(b.source);  // ran dry during a long frame
        ALint offset = 0;
        // The offset counts from the start of the oldest chunk still queued. With chunks starting
        // at 16384 and 24576, an offset of 10000 passes the first (8192 frames) and lands 1808
        // into the second: frame 26384, about 0.6 s at 44.1 kHz. After a loop the chunk's start is
        // 0 again, so the position wraps with it.
        alGetSourcei(b.source, AL_SAMPLE_OFFSET, &offset);
        long pos = st.queued.front().start;
        long left = offset;
        for (auto& q : st.queued) {
            if (left < q.count) {
                pos = q.start + left;
                break;
            }
            left -= q.count;
            pos = q.start + q.count;
        }
        s.SyncFromDevice(static_cast<float>(static_cast<double>(pos) / st.rate), true);
        return;
    }
    // A voice started by Apply stops by itself only at the end of its clip. One held by a device
    // pause does not read as stopped and keeps its place.
    if (state == AL_STOPPED) {
        s.SyncFromDevice(0, false);
        return;
    }
    ALfloat t = 0;
    alGetSourcef(b.source, AL_SEC_OFFSET, &t);
    s.SyncFromDevice(t, true);
}

void OpenALDevice::UpdateListener() {
    alListenerf(AL_GAIN, AudioSource::ListenerVolume());
    Transform* t = AudioListener::Current();
    // Without a listener the last position stays in force, while the volume above is still
    // applied.
    if (!t) return;
    ALfloat p[3], f[3], u[3];
    ToAL(t->position(), p);
    ToAL(t->forward(), f);
    ToAL(t->up(), u);
    // OpenAL takes the forward vector first, then up.
    ALfloat orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALDevice::StartOneShots() {
    auto& pending = AudioSource::PendingOneShots();
    for (auto& o : pending) {
        if (!o.clip || !o.clip->hasPcm()) continue;  // streamed clips are not one-shots
        // The one-shots left over are dropped, not delayed, because the list is cleared after the
        // loop. Voices that finished since the last frame still count here, as they are removed
        // only afterwards.
        if (oneShotVoices_.size() >= kMaxOneShotVoices) break;
        unsigned buf = BufferFor(o.clip);
        if (!buf) continue;
        ALuint v = 0;
        alGetError();
        alGenSources(1, &v);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(v, AL_BUFFER, static_cast<ALint>(buf));
        alSourcef(v, AL_GAIN, std::max(0.0f, o.gain));
        if (o.spatialBlend > 0) {
            ALfloat p[3];
            ToAL(o.position, p);
            // Set once: a one-shot stays where it was started even if its source moves on.
            alSourcefv(v, AL_POSITION, p);
            alSourcef(v, AL_REFERENCE_DISTANCE, std::max(0.01f, o.minDistance));
            alSourcef(v, AL_MAX_DISTANCE, std::max(o.minDistance, o.maxDistance));
        } else {
            alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(v, AL_ROLLOFF_FACTOR, 0.0f);
        }
        alSourcePlay(v);
        oneShotVoices_.push_back(v);
    }
    pending.clear();
    // Finished one-shots give their voice back.
    oneShotVoices_.erase(std::remove_if(oneShotVoices_.begin(), oneShotVoices_.end(),
                                        [](unsigned v) {
                                            ALint st = AL_STOPPED;
                                            alGetSourcei(v, AL_SOURCE_STATE, &st);
                                            if (st != AL_STOPPED) return false;
                                            alDeleteSources(1, &v);
                                            return true;
                                        }),
                         oneShotVoices_.end());
}

void OpenALDevice::CollectGarbage() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second->clip.expired()) {
            // Voices still holding the buffer keep a reference to the clip, so none does here.
            alDeleteBuffers(1, &it->second->id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenALDevice::SetDevicePaused(bool paused) {
    // Called every frame, but acts only when the state changes.
    if (paused == devicePaused_) return;
    devicePaused_ = paused;
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
        auto fn = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
            alcGetProcAddress(device_, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
        if (fn) {
            fn(device_);
            return;
        }
    }
    // Without the extension every voice is paused and resumed by hand.
    auto each = [&](unsigned v) {
        ALint st = AL_STOPPED;
        alGetSourcei(v, AL_SOURCE_STATE, &st);
        if (paused && st == AL_PLAYING) alSourcePause(v);
        // Resumes only what the device pause held. A source paused by the game is stopped and
        // reloaded by Apply, so its voice is not in the AL_PAUSED state and stays quiet.
        if (!paused && st == AL_PAUSED) alSourcePlay(v);
    };
    for (auto& [s, b] : bindings_)
        if (b->source) each(b->source);
    for (unsigned v : oneShotVoices_)
        each(v);
}

void OpenALDevice::Update(float dt, bool paused) {
    alcMakeContextCurrent(context_);
    SetDevicePaused(paused);
    UpdateListener();

    // Sources that no longer exist give their voice back.
    std::unordered_set<AudioSource*> live(AudioSource::All().begin(), AudioSource::All().end());
    for (auto it = bindings_.begin(); it != bindings_.end();) {
        // The list is checked first, because Alive may read the source and must not be given a
        // dangling pointer.
        if (!live.count(it->first) || !Alive(it->second->alive, it->first)) {
            Binding& b = *it->second;
            if (b.source) {
                alSourceStop(b.source);
                alSourcei(b.source, AL_BUFFER, 0);
                alDeleteSources(1, &b.source);
            }
            it = bindings_.erase(it);
        } else {
            ++it;
        }
    }

    std::vector<std::pair<AudioSource*, Binding*>> active;
    for (AudioSource* s : AudioSource::All()) {
        auto it = bindings_.find(s);
        if (it == bindings_.end()) {
            // A source gets a binding only once it plays, so sources that stay silent, templates
            // included, take no voice.
            if (!s->isPlaying()) continue;
            auto b = std::make_unique<Binding>();
            b->alive = s->aliveFlag();
            alGetError();
            alGenSources(1, &b->source);
            if (alGetError() != AL_NO_ERROR) {
                // The binding is kept without a voice, so the source still runs through its clip
                // in time and ends as usual.
                b->source = 0;
                if (!warnedVoices_)
                    Log::Warning("the sound device has no free voices; some sounds are silent");
                warnedVoices_ = true;
            }
            it = bindings_.emplace(s, std::move(b)).first;
        }
        Binding& b = *it->second;
        // The clip is compared as well, because assigning a new one to the field does not raise
        // the generation.
        if (b.generation != s->generation() || b.clip != s->clip.ptr) Apply(*s, b);
        SetParams(*s, b);
        active.emplace_back(s, &b);
    }
    StartOneShots();

    if (loopback_ && p_alcRenderSamplesSOFT) {
        // The fraction of a frame is carried over, so the mix does not drift from game time: 0.01
        // s at 22050 Hz is 220.5 frames, rendered as 220 now and 221 the next time.
        double want = static_cast<double>(dt) * sampleRate_ + renderCarry_;
        int n = static_cast<int>(want);
        renderCarry_ = want - n;
        // Two floats per frame for stereo, zeroed first, so a paused update leaves silence in the
        // buffer.
        mix_.assign(static_cast<size_t>(n) * 2, 0.0f);
        if (n > 0 && !paused) p_alcRenderSamplesSOFT(device_, mix_.data(), n);
    }

    // Last, so the positions include what the loopback device has just rendered and voices started
    // in this update are already running.
    for (auto& [s, b] : active)
        ReadBack(*s, *b, dt, paused);
    if (++frame_ % 120 == 0) CollectGarbage();
}

}  // namespace nyx
