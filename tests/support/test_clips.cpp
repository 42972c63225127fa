#include "support/test_clips.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace lt::test {

namespace {

struct Writer {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* enc = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* sws = nullptr;
    bool opened = false;
    ~Writer() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&enc);
        if (fmt && opened) avio_closep(&fmt->pb);
        avformat_free_context(fmt);
    }
};

// The upright picture of frame i, RGBA.
std::vector<std::uint8_t> upright_frame(int w, int h, int i, bool grain) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    const auto g = static_cast<std::uint8_t>(frame_grey(i));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            const bool top = y < h / 4;
            const int n = grain ? int((unsigned(x * 7919 + y * 104729 + i * 31337) * 2654435761u) >> 28) - 8 : 0;
            p[0] = static_cast<std::uint8_t>(std::clamp((top ? 220 : g) + n, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp((top ? 30 : g) + n, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp((top ? 30 : g) + n, 0, 255));
            p[3] = 255;
        }
    return px;
}

// Turned a quarter counterclockwise: the upright w x h picture becomes h x w.
std::vector<std::uint8_t> turned_ccw(const std::vector<std::uint8_t>& src, int w, int h) {
    std::vector<std::uint8_t> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ox = y, oy = w - 1 - x;  // in the h-wide result
            std::copy_n(&src[(std::size_t(y) * w + x) * 4], 4, &out[(std::size_t(oy) * h + ox) * 4]);
        }
    return out;
}

int drain(Writer& wr, AVStream* st) {
    for (;;) {
        const int r = avcodec_receive_packet(wr.enc, wr.pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
        if (r < 0) return r;
        // Every frame lasts one tick, so that the file's length counts the last frame in full.
        if (wr.pkt->duration == 0) wr.pkt->duration = 1;
        av_packet_rescale_ts(wr.pkt, wr.enc->time_base, st->time_base);
        wr.pkt->stream_index = st->index;
        if (const int w = av_interleaved_write_frame(wr.fmt, wr.pkt); w < 0) return w;
    }
}

QString open_output(Writer& wr, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&wr.fmt, nullptr, nullptr, name.constData()) < 0 || !wr.fmt)
        return QStringLiteral("no container for %1").arg(path);
    return {};
}

QString start_file(Writer& wr, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (avio_open(&wr.fmt->pb, name.constData(), AVIO_FLAG_WRITE) < 0) return QStringLiteral("cannot create file");
    wr.opened = true;
    if (avformat_write_header(wr.fmt, nullptr) < 0) return QStringLiteral("cannot write header");
    return {};
}

// The rotation, counterclockwise, that the display matrix of the file's first video stream
// reads back as; 0 without one.
double read_back_rotation(const QString& path) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return 0;
    double angle = 0;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        std::size_t size = 0;
        const std::uint8_t* m = av_stream_get_side_data(fmt->streams[i], AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (m && size >= 9 * sizeof(std::int32_t)) angle = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(m));
    }
    avformat_close_input(&fmt);
    return angle;
}

QString write_clip(const QString& path, const ClipShape& shape, double matrix_angle);

}  // namespace

int frame_grey(int i) { return 40 + (i % 10) * 20; }

QString write_test_clip(const QString& path, const ClipShape& shape) {
    if (!shape.stored_rotated) return write_clip(path, shape, 0);
    // Phones store a portrait clip as landscape with a matrix that reads back as a quarter turn
    // clockwise (-90). The muxer's way of writing the matrix differs between versions, so the
    // file is checked and written again the other way round when needed.
    if (QString e = write_clip(path, shape, 90); !e.isEmpty()) return e;
    if (std::abs(read_back_rotation(path) + 90) < 1) return {};
    if (QString e = write_clip(path, shape, -90); !e.isEmpty()) return e;
    if (std::abs(read_back_rotation(path) + 90) < 1) return {};
    return QStringLiteral("the display matrix does not read back as a clockwise quarter turn");
}

namespace {

QString write_clip(const QString& path, const ClipShape& shape, double matrix_angle) {
    av_log_set_level(AV_LOG_QUIET);
    Writer wr;
    if (QString e = open_output(wr, path); !e.isEmpty()) return e;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return QStringLiteral("no libx264 encoder");
    const int sw = shape.stored_rotated ? shape.height : shape.width;
    const int sh = shape.stored_rotated ? shape.width : shape.height;
    AVStream* st = avformat_new_stream(wr.fmt, nullptr);
    wr.enc = avcodec_alloc_context3(codec);
    wr.enc->width = sw;
    wr.enc->height = sh;
    wr.enc->pix_fmt = AV_PIX_FMT_YUV420P;
    wr.enc->time_base = AVRational{1, shape.fps};
    wr.enc->framerate = AVRational{shape.fps, 1};
    wr.enc->gop_size = shape.key_interval;
    wr.enc->max_b_frames = 2;
    wr.enc->thread_count = 1;
    if (wr.fmt->oformat->flags & AVFMT_GLOBALHEADER) wr.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(wr.enc->priv_data, "preset", "ultrafast", 0);
    av_opt_set(wr.enc->priv_data, "crf", "12", 0);
    av_opt_set(wr.enc->priv_data, "x264-params", "scenecut=0", 0);  // key frames only where asked
    if (avcodec_open2(wr.enc, codec, nullptr) < 0) return QStringLiteral("cannot open encoder");
    avcodec_parameters_from_context(st->codecpar, wr.enc);
    st->time_base = wr.enc->time_base;
    if (shape.stored_rotated) {
        auto* m = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        av_display_rotation_set(m, matrix_angle);
    }
    if (QString e = start_file(wr, path); !e.isEmpty()) return e;

    wr.pkt = av_packet_alloc();
    wr.frame = av_frame_alloc();
    wr.frame->format = AV_PIX_FMT_YUV420P;
    wr.frame->width = sw;
    wr.frame->height = sh;
    if (av_frame_get_buffer(wr.frame, 0) < 0) return QStringLiteral("no frame memory");
    wr.sws = sws_getContext(sw, sh, AV_PIX_FMT_RGBA, sw, sh, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                            nullptr);
    for (int i = 0; i < shape.frames; ++i) {
        std::vector<std::uint8_t> px = upright_frame(shape.width, shape.height, i, shape.grain);
        if (shape.stored_rotated) px = turned_ccw(px, shape.width, shape.height);
        px.resize(px.size() + 256);  // the converter reads whole vector blocks past the end
        if (av_frame_make_writable(wr.frame) < 0) return QStringLiteral("frame not writable");
        const std::uint8_t* src[1] = {px.data()};
        const int src_stride[1] = {sw * 4};
        sws_scale(wr.sws, src, src_stride, 0, sh, wr.frame->data, wr.frame->linesize);
        wr.frame->pts = i;
        if (avcodec_send_frame(wr.enc, wr.frame) < 0 || drain(wr, st) < 0) return QStringLiteral("encoding failed");
    }
    if (avcodec_send_frame(wr.enc, nullptr) < 0 || drain(wr, st) < 0) return QStringLiteral("flush failed");
    if (av_write_trailer(wr.fmt) < 0) return QStringLiteral("cannot write trailer");
    return {};
}

}  // namespace

QString write_audio_only_clip(const QString& path) {
    av_log_set_level(AV_LOG_QUIET);
    Writer wr;
    if (QString e = open_output(wr, path); !e.isEmpty()) return e;
    AVStream* st = avformat_new_stream(wr.fmt, nullptr);
    st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    st->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    st->codecpar->sample_rate = 8000;
    av_channel_layout_default(&st->codecpar->ch_layout, 1);
    st->codecpar->bits_per_coded_sample = 16;
    st->codecpar->block_align = 2;
    st->time_base = AVRational{1, 8000};
    if (QString e = start_file(wr, path); !e.isEmpty()) return e;
    wr.pkt = av_packet_alloc();
    for (int i = 0; i < 2; ++i) {
        if (av_new_packet(wr.pkt, 1600) < 0) return QStringLiteral("no packet memory");
        std::fill_n(wr.pkt->data, 1600, 0);
        wr.pkt->pts = wr.pkt->dts = i * 800;
        wr.pkt->duration = 800;
        wr.pkt->stream_index = st->index;
        if (av_interleaved_write_frame(wr.fmt, wr.pkt) < 0) return QStringLiteral("cannot write audio");
    }
    if (av_write_trailer(wr.fmt) < 0) return QStringLiteral("cannot write trailer");
    return {};
}

}  // namespace lt::test
