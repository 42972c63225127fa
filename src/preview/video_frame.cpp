#include "preview/video_frame.h"

#include "titles/clip_maker.h"
#include "video/av_handles.h"
#include "video/display_matrix.h"
#include "video/media_input.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace lt {

namespace {

using av::CodecPtr;
using av::FramePtr;
using av::PacketPtr;
using av::SwsPtr;

[[noreturn]] void fail(const char* reason) { throw VideoError(reason); }


Image to_rgba(const AVFrame* f) {
    if (f->width <= 0 || f->height <= 0) fail("画面尺寸无效");
    if (std::int64_t(f->width) * f->height > VIDEO_MAX_PIXELS) fail("画面太大");
    SwsPtr sws(sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) fail("不支持的画面格式");
    // HD material is BT.709; the library's default would tint it.
    const int space = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    sws_setColorspaceDetails(sws.get(), sws_getCoefficients(space), f->color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    // The converter writes whole vector blocks past a row's end: it gets padded rows of its own.
    std::uint8_t* dst[4] = {};
    int dst_stride[4] = {};
    if (av_image_alloc(dst, dst_stride, f->width, f->height + 1, AV_PIX_FMT_RGBA, 64) < 0) fail("内存不足");
    const std::unique_ptr<std::uint8_t, void (*)(void*)> owned(dst[0], av_free);
    if (sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, dst_stride) != f->height)
        fail("画面转换失败");
    Image img(f->width, f->height);
    for (int y = 0; y < f->height; ++y)
        std::memcpy(img.row(y), dst[0] + std::size_t(y) * dst_stride[0], img.stride());
    return img;
}

// The decoder of the stream's codec, opened.
CodecPtr open_decoder(const AVCodecParameters* par) {
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) fail("不支持的视频编码");
    CodecPtr dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), par) < 0) fail("无法准备解码");
    // The frame wanted is seldom the key frame: everything from the key frame up to it is
    // decoded, which frame threads spread over the cores (the pixels are the same). A few
    // threads take most of that gain without a frame store per core on a big machine.
    dec->thread_count = std::clamp(av_cpu_count(), 1, 4);
    if (avcodec_open2(dec.get(), codec, nullptr) < 0) fail("无法打开视频解码器");
    return dec;
}

// When the wanted frame is: the clip's length and the time shown in seconds, and the stream's
// first timestamp and the one of the time shown, in the stream's time base.
struct FrameTime {
    double duration = 0;
    double shown_at = 0;
    std::int64_t start = 0;
    std::int64_t target = 0;
};

FrameTime frame_time(const AVFormatContext* fmt, const AVStream* st, double seconds) {
    FrameTime out;
    const AVRational tb = st->time_base;
    if (tb.num <= 0 || tb.den <= 0) fail("视频时间基无效");
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) out.duration = st->duration * av_q2d(tb);
    else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) out.duration = fmt->duration / double(AV_TIME_BASE);
    if (!std::isfinite(out.duration) || out.duration < 0) out.duration = 0;
    double t = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    if (out.duration > 0) t = std::min(t, out.duration);
    out.shown_at = t;

    out.start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // A time on a frame's start shows that frame, though t / time base may fall just short of it.
    const double ticks = std::floor(t * tb.den / tb.num + 1e-6);
    out.target = out.start + (ticks < 9e15 ? static_cast<std::int64_t>(ticks) : std::int64_t(9e15));
    return out;
}

// Decodes the stream index from where the reader stands until a frame after target comes out,
// and moves into kept the last frame at or before target (the first frame when all are later).
// False when no frame came out.
bool decode_up_to(AVFormatContext* fmt, AVCodecContext* dec, int index, std::int64_t target, AVFrame* kept) {
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!pkt || !frame) fail("内存不足");
    bool have = false, done = false, flushed = false;
    int packets = 0;
    while (!done) {
        if (!flushed) {
            const int r = av_read_frame(fmt, pkt.get());
            if (r < 0) {
                avcodec_send_packet(dec, nullptr);  // drain what the decoder holds
                flushed = true;
            } else {
                const bool ours = pkt->stream_index == index;
                if (ours) avcodec_send_packet(dec, pkt.get());  // a damaged packet is skipped
                av_packet_unref(pkt.get());
                if (++packets > VIDEO_MAX_PACKETS_AFTER_SEEK) break;
                if (!ours) continue;
            }
        }
        for (;;) {
            const int r = avcodec_receive_frame(dec, frame.get());
            if (r == AVERROR(EAGAIN)) break;
            if (r < 0) {
                done = true;  // end of stream, or a decoder that gave up
                break;
            }
            const std::int64_t pts = frame->best_effort_timestamp;
            const bool before = pts == AV_NOPTS_VALUE || pts <= target;
            if (before || !have) {
                av_frame_unref(kept);
                av_frame_move_ref(kept, frame.get());
                have = true;
            } else {
                av_frame_unref(frame.get());
            }
            if (!before) {
                done = true;
                break;
            }
        }
    }
    return have;
}

// in: opened with its stream information read, by the video room's readers.
VideoFrame decode(const MediaInput& in, double seconds) {
    AVFormatContext* fmt = in.fmt.get();
    const int index = find_video_stream(fmt);
    if (index < 0) fail("文件里没有视频画面");
    AVStream* st = fmt->streams[index];
    const AVCodecParameters* par = st->codecpar;
    if (std::int64_t(par->width) * par->height > VIDEO_MAX_PIXELS) fail("画面太大");
    const CodecPtr dec = open_decoder(par);

    const FrameTime time = frame_time(fmt, st, seconds);
    VideoFrame out;
    out.duration = time.duration;
    out.shown_at = time.shown_at;
    // A file whose index cannot seek is read from its start instead.
    if (time.target > time.start && av_seek_frame(fmt, index, time.target, AVSEEK_FLAG_BACKWARD) >= 0)
        avcodec_flush_buffers(dec.get());

    FramePtr kept(av_frame_alloc());
    if (!kept) fail("内存不足");
    const bool have = decode_up_to(fmt, dec.get(), index, time.target, kept.get());
    if (!have) fail("没有解出任何画面");
    const Image stored = to_rgba(kept.get());
    const std::int32_t* matrix = stream_display_matrix(st);
    if (!matrix) {
        if (const AVFrameSideData* sd = av_frame_get_side_data(kept.get(), AV_FRAME_DATA_DISPLAYMATRIX);
            sd && sd->size >= 9 * sizeof(std::int32_t))
            matrix = reinterpret_cast<const std::int32_t*>(sd->data);
    }
    out.image = to_shown(stored, transform_from_display_matrix(matrix));
    return out;
}

}  // namespace

const QStringList& video_extensions() {
    static const QStringList exts = {QStringLiteral(".mp4"), QStringLiteral(".mov"), QStringLiteral(".m4v"),
                                     QStringLiteral(".mkv"), QStringLiteral(".webm"), QStringLiteral(".avi")};
    return exts;
}

bool is_video_path(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return !suffix.isEmpty() && video_extensions().contains(u'.' + suffix);
}

// The video room's readers open local files or memory only, through the accepted containers;
// their reasons become the preview's.
namespace {
template <typename Open>
VideoFrame read_opened(Open open, double seconds) {
    MediaInput in;
    try {
        in = open();
    } catch (const ClipError& e) {
        throw VideoError(e.what());
    }
    return decode(in, seconds);
}
}  // namespace

VideoFrame read_video_frame(const QString& path, double seconds) {
    return read_opened([&] { return open_media_file(path); }, seconds);
}

VideoFrame read_video_frame(const std::uint8_t* data, std::size_t size, double seconds) {
    return read_opened([&] { return open_media_memory(data, size); }, seconds);
}

}  // namespace lt
