/*
 * Deleters that let std::unique_ptr own FFmpeg objects, with an alias for each pairing. The FFmpeg
 * calls that take a pointer to a pointer get the address of the deleter's own parameter, so only
 * that copy is nulled.
 */
#pragma once
// Owning handles for FFmpeg's objects, so every early return and exception frees them.

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace lt::av {

struct InputCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
// avformat_free_context does not close the file, so pb is closed first, while oformat can still be
// read. After ClipOutput::finish pb is null and only the context is freed.
struct OutputFreer {
    void operator()(AVFormatContext* f) const {
        if (!f) return;
        if (f->pb && !(f->oformat->flags & AVFMT_NOFILE)) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwsFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputFreer>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFreer>;

}  // namespace lt::av
