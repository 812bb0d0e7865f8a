#include "platform/services/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace nyx {

namespace {
std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}
}  // namespace

struct VideoDecoder::Impl {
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
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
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
        scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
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
        sws_scale(scaler, frame->data, frame->linesize, 0, h, dst, dstStride);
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
    auto d = std::make_unique<Impl>();
    av_log_set_level(AV_LOG_QUIET);  // failures are reported by the caller, with the file's name
    if (int r = avformat_open_input(&d->format, path.c_str(), nullptr, nullptr); r < 0) {
        error = AvError(r);
        return false;
    }
    if (int r = avformat_find_stream_info(d->format, nullptr); r < 0) {
        error = "cannot read its streams (" + AvError(r) + ")";
        return false;
    }
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        error = d->stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : "it holds no video";
        return false;
    }
    AVStream* s = d->format->streams[d->stream];
    d->codec = avcodec_alloc_context3(decoder);
    if (!d->codec || avcodec_parameters_to_context(d->codec, s->codecpar) < 0) {
        error = "cannot set up its decoder";
        return false;
    }
    d->codec->thread_count = 1;
    if (int r = avcodec_open2(d->codec, decoder, nullptr); r < 0) {
        error = "cannot open its decoder (" + AvError(r) + ")";
        return false;
    }
    if (d->codec->width <= 0 || d->codec->height <= 0) {
        error = "its pictures have no size";
        return false;
    }
    d->timeBase = av_q2d(s->time_base);
    AVRational r = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    d->rate = r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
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
        int r = avcodec_receive_frame(d.codec, d.frame);
        if (r == 0) {
            out.time = d.TimeOf(d.frame);
            bool ok = d.Convert(out, error);
            av_frame_unref(d.frame);
            if (!ok) return fail(error);
            ++d.index;
            return Result::Frame;
        }
        if (r == AVERROR_EOF) return Result::End;
        if (r != AVERROR(EAGAIN))
            return fail("cannot decode picture " + std::to_string(d.index + 1) + " (" + AvError(r) + ")");
        if (d.draining) return Result::End;
        // The decoder wants more data.
        r = av_read_frame(d.format, d.packet);
        if (r == AVERROR_EOF) {
            d.draining = true;
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (r < 0)
            return fail("cannot read past picture " + std::to_string(d.index) + " (" + AvError(r) + ")");
        if (d.packet->stream_index == d.stream) {
            int s = avcodec_send_packet(d.codec, d.packet);
            av_packet_unref(d.packet);
            if (s < 0 && s != AVERROR(EAGAIN))
                return fail("cannot decode picture " + std::to_string(d.index + 1) + " (" + AvError(s) + ")");
        } else {
            av_packet_unref(d.packet);
        }
    }
}

bool VideoDecoder::Rewind(std::string& error) {
    if (!impl_) {
        error = "no file is open";
        return false;
    }
    Impl& d = *impl_;
    if (int r = av_seek_frame(d.format, d.stream,
                              d.format->streams[d.stream]->start_time == AV_NOPTS_VALUE
                                  ? 0
                                  : d.format->streams[d.stream]->start_time,
                              AVSEEK_FLAG_BACKWARD);
        r < 0) {
        error = "cannot go back to its start (" + AvError(r) + ")";
        return false;
    }
    avcodec_flush_buffers(d.codec);
    d.index = 0;
    d.draining = false;
    d.failed = false;
    return true;
}

}  // namespace nyx
