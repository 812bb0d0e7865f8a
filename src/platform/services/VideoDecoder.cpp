#include "platform/services/VideoDecoder.h"

#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/core/Engine.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/macros.h>
#include <libswscale/swscale.h>
}

namespace nyx {

namespace {

// FFmpeg's libraries (and the dozens they pull in) are loaded when the first clip is opened, not
// when the program starts: a run that plays no video never maps them.
#define NYX_AV_FUNCTIONS(X)                 \
    X(util, av_strerror)                    \
    X(util, av_log_set_level)               \
    X(util, av_frame_alloc)                 \
    X(util, av_frame_free)                  \
    X(util, av_frame_unref)                 \
    X(codec, av_packet_alloc)               \
    X(codec, av_packet_free)                \
    X(codec, av_packet_unref)               \
    X(codec, avcodec_alloc_context3)        \
    X(codec, avcodec_free_context)          \
    X(codec, avcodec_parameters_to_context) \
    X(codec, avcodec_open2)                 \
    X(codec, avcodec_send_packet)           \
    X(codec, avcodec_receive_frame)         \
    X(codec, avcodec_flush_buffers)         \
    X(format, avformat_open_input)          \
    X(format, avformat_close_input)         \
    X(format, avformat_find_stream_info)    \
    X(format, av_find_best_stream)          \
    X(format, av_read_frame)                \
    X(format, av_seek_frame)                \
    X(scale, sws_getCachedContext)          \
    X(scale, sws_scale)                     \
    X(scale, sws_freeContext)

/// The file names of the shared objects loaded in the process now.
std::set<std::string> LoadedObjects() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

/// Gives back the memory holding the read-only parts (code, constants) of the shared objects
/// named: they are read from their files again when next used. Their data stays.
void DropReadOnlyPages(const std::set<std::string>& objects) {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* arg) {
            const auto& wanted = *static_cast<const std::set<std::string>*>(arg);
            if (!info->dlpi_name || !wanted.count(info->dlpi_name)) return 0;
            const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W)) continue;
                uintptr_t from = (info->dlpi_addr + ph.p_vaddr) & ~(page - 1);
                uintptr_t to = (info->dlpi_addr + ph.p_vaddr + ph.p_memsz + page - 1) & ~(page - 1);
                madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
            }
            return 0;
        },
        const_cast<std::set<std::string>*>(&objects));
}

struct Av {
#define NYX_AV_POINTER(lib, fn) decltype(&::fn) fn = nullptr;
    NYX_AV_FUNCTIONS(NYX_AV_POINTER)
#undef NYX_AV_POINTER
    void* handles[4] = {};          // util, codec, format, scale
    std::set<std::string> objects;  // the shared objects their loading brought in

    // The libraries stay loaded (unloading them leaked what their start-up code allocates, some
    // 20 KB at every visit of the menu); what the last clip leaves behind is their code and
    // constants, which are given back here.
    ~Av() {
        for (int i = 3; i >= 0; --i)
            if (handles[i]) dlclose(handles[i]);
        DropReadOnlyPages(objects);
    }

    std::string Error(int code) const {
        char buf[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, buf, sizeof buf);
        return buf;
    }
};

std::mutex gLibrariesMutex;
std::weak_ptr<const Av> gLibraries;
// Held for a while after the last decoder closed: unloading costs some milliseconds, which would
// otherwise fall into the load of the scene that replaces the menu (and a clip opened again soon
// finds them loaded).
std::shared_ptr<const Av> gLingering;
int gLingerFrames = 0;
constexpr int kLingerFrames = 30;

/// Lets the libraries go once no decoder used them for kLingerFrames frames.
class VideoLibrariesModule final : public EngineModule {
public:
    ~VideoLibrariesModule() override { Release(); }
    const char* name() const override { return "video-libraries"; }
    void EndFrame() override {
        std::lock_guard lock(gLibrariesMutex);
        if (!gLingering) return;
        if (gLingering.use_count() > 1)
            gLingerFrames = 0;
        else if (++gLingerFrames >= kLingerFrames) {
            gLingering.reset();
            malloc_trim(0);  // what they held amid the heap goes back to the system
        }
    }
    static void Release() {
        std::lock_guard lock(gLibrariesMutex);
        gLingering.reset();
    }
};

const bool kModuleRegistered = [] {
    EngineModules::Register("video-libraries", 90,
                            [](Engine&) { return std::make_unique<VideoLibrariesModule>(); });
    return true;
}();

/// The libraries of the major versions the program was compiled against, shared by the open
/// decoders; their handles are let go with the last of them, the libraries stay loaded.
/// Null with `error` set when they cannot be loaded.
std::shared_ptr<const Av> Libraries(std::string& error) {
    std::lock_guard lock(gLibrariesMutex);
    if (auto loaded = gLibraries.lock()) return loaded;
    auto av = std::make_shared<Av>();
    std::set<std::string> before = LoadedObjects();
    const char* sonames[4] = {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
                              "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
                              "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
                              "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)};
    for (int i = 0; i < 4; ++i) {
        av->handles[i] = dlopen(sonames[i], RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!av->handles[i]) {
            const char* why = dlerror();
            error = std::string("the video libraries cannot be loaded (") + (why ? why : sonames[i]) + ")";
            return nullptr;
        }
    }
    void* const util = av->handles[0];
    void* const codec = av->handles[1];
    void* const format = av->handles[2];
    void* const scale = av->handles[3];
#define NYX_AV_LOOKUP(lib, fn)                                   \
    av->fn = reinterpret_cast<decltype(&::fn)>(dlsym(lib, #fn)); \
    if (!av->fn) {                                               \
        error = std::string("the video libraries lack ") + #fn;  \
        return nullptr;                                          \
    }
    NYX_AV_FUNCTIONS(NYX_AV_LOOKUP)
#undef NYX_AV_LOOKUP
    // What the first loading brought in; later loadings find it all loaded already.
    static std::set<std::string> brought;
    for (const std::string& name : LoadedObjects())
        if (!before.count(name)) brought.insert(name);
    av->objects = brought;
    av->av_log_set_level(AV_LOG_QUIET);  // failures are reported by the caller, with the file's name
    gLibraries = av;
    if (Engine::Current()) {  // an engine's frames let them go; without one they stay until the decoder
                              // closes
        gLingering = av;
        gLingerFrames = 0;
    }
    return av;
}
}  // namespace

struct VideoDecoder::Impl {
    explicit Impl(std::shared_ptr<const Av> libraries) : libs(std::move(libraries)), av(*libs) {}
    std::shared_ptr<const Av> libs;
    const Av& av;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double timeBase = 0;
    double rate = 0;
    long index = 0;         // pictures given since the start
    bool draining = false;  // the file is read to its end; the decoder gives what it holds
    bool failed = false;

    ~Impl() {
        av.sws_freeContext(scaler);
        av.av_frame_free(&frame);
        av.av_packet_free(&packet);
        av.avcodec_free_context(&codec);
        av.avformat_close_input(&format);
    }

    double TimeOf(const AVFrame* f) const {
        int64_t ts = f->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE && timeBase > 0) {
            int64_t start = format->streams[stream]->start_time;
            if (start != AV_NOPTS_VALUE) ts -= start;
            return static_cast<double>(ts) * timeBase;
        }
        return rate > 0 ? static_cast<double>(index) / rate : 0.0;
    }

    bool Convert(Frame& out, std::string& error) {
        const int w = codec->width, h = codec->height;
        scaler = av.sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                         AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            error = "no conversion from its pixel format to RGBA";
            return false;
        }
        out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // Bottom row first: start at the last row and step backwards.
        uint8_t* dst[4] = {out.rgba.data() + static_cast<size_t>(h - 1) * static_cast<size_t>(w) * 4, nullptr,
                           nullptr, nullptr};
        int dstStride[4] = {-w * 4, 0, 0, 0};
        av.sws_scale(scaler, frame->data, frame->linesize, 0, h, dst, dstStride);
        return true;
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::isOpen() const {
    return impl_ != nullptr;
}
int VideoDecoder::width() const {
    return impl_ ? impl_->codec->width : 0;
}
int VideoDecoder::height() const {
    return impl_ ? impl_->codec->height : 0;
}
double VideoDecoder::frameRate() const {
    return impl_ ? impl_->rate : 0;
}

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    impl_.reset();
    auto libs = Libraries(error);
    if (!libs) return false;
    auto d = std::make_unique<Impl>(std::move(libs));
    const Av& av = d->av;
    if (int r = av.avformat_open_input(&d->format, path.c_str(), nullptr, nullptr); r < 0) {
        error = av.Error(r);
        return false;
    }
    if (int r = av.avformat_find_stream_info(d->format, nullptr); r < 0) {
        error = "cannot read its streams (" + av.Error(r) + ")";
        return false;
    }
    const AVCodec* decoder = nullptr;
    d->stream = av.av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        error = d->stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : "it holds no video";
        return false;
    }
    AVStream* s = d->format->streams[d->stream];
    d->codec = av.avcodec_alloc_context3(decoder);
    if (!d->codec || av.avcodec_parameters_to_context(d->codec, s->codecpar) < 0) {
        error = "cannot set up its decoder";
        return false;
    }
    d->codec->thread_count = 1;
    if (int r = av.avcodec_open2(d->codec, decoder, nullptr); r < 0) {
        error = "cannot open its decoder (" + av.Error(r) + ")";
        return false;
    }
    if (d->codec->width <= 0 || d->codec->height <= 0) {
        error = "its pictures have no size";
        return false;
    }
    d->timeBase = av_q2d(s->time_base);
    AVRational r = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    d->rate = r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
    d->packet = av.av_packet_alloc();
    d->frame = av.av_frame_alloc();
    if (!d->packet || !d->frame) {
        error = "out of memory";
        return false;
    }
    impl_ = std::move(d);
    return true;
}

VideoDecoder::Result VideoDecoder::Next(Frame& out, std::string& error) {
    if (!impl_) {
        error = "no file is open";
        return Result::Damaged;
    }
    Impl& d = *impl_;
    const Av& av = d.av;
    if (d.failed) {
        error = "the file could not be read further";
        return Result::Damaged;
    }
    auto fail = [&](const std::string& why) {
        d.failed = true;
        error = why;
        return Result::Damaged;
    };
    for (;;) {
        int r = av.avcodec_receive_frame(d.codec, d.frame);
        if (r == 0) {
            out.time = d.TimeOf(d.frame);
            bool ok = d.Convert(out, error);
            av.av_frame_unref(d.frame);
            if (!ok) return fail(error);
            ++d.index;
            return Result::Frame;
        }
        if (r == AVERROR_EOF) return Result::End;
        if (r != AVERROR(EAGAIN))
            return fail("cannot decode picture " + std::to_string(d.index + 1) + " (" + av.Error(r) + ")");
        if (d.draining) return Result::End;
        // The decoder wants more data.
        r = av.av_read_frame(d.format, d.packet);
        if (r == AVERROR_EOF) {
            d.draining = true;
            av.avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (r < 0)
            return fail("cannot read past picture " + std::to_string(d.index) + " (" + av.Error(r) + ")");
        if (d.packet->stream_index == d.stream) {
            int s = av.avcodec_send_packet(d.codec, d.packet);
            av.av_packet_unref(d.packet);
            if (s < 0 && s != AVERROR(EAGAIN))
                return fail("cannot decode picture " + std::to_string(d.index + 1) + " (" + av.Error(s) +
                            ")");
        } else {
            av.av_packet_unref(d.packet);
        }
    }
}

bool VideoDecoder::Rewind(std::string& error) {
    if (!impl_) {
        error = "no file is open";
        return false;
    }
    Impl& d = *impl_;
    const Av& av = d.av;
    if (int r = av.av_seek_frame(d.format, d.stream,
                                 d.format->streams[d.stream]->start_time == AV_NOPTS_VALUE
                                     ? 0
                                     : d.format->streams[d.stream]->start_time,
                                 AVSEEK_FLAG_BACKWARD);
        r < 0) {
        error = "cannot go back to its start (" + av.Error(r) + ")";
        return false;
    }
    av.avcodec_flush_buffers(d.codec);
    d.index = 0;
    d.draining = false;
    d.failed = false;
    return true;
}

}  // namespace nyx
