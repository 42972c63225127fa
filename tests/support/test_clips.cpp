/*
 * Encodes short synthetic clips through FFmpeg. For each clip, write_clip opens the container and
 * the encoder, adds an audio stream if asked, writes the header, then draws, converts and encodes
 * the frames, flushes and writes the trailer. The steps share one Writer, whose destructor
 * releases whatever was set up, so a helper can return its error text at any point. Streams have
 * to exist before start_file, because the header describes them. A rotated clip is read back
 * afterwards to check its display matrix.
 */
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

// Owns the FFmpeg objects of one output file. The pointers start null and the release functions
// accept null, so an early return frees just what was made. Pass it by reference: a copy would
// free the same pointers a second time.
struct Writer {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* enc = nullptr;
    AVCodecContext* audio = nullptr;
    AVFrame* samples = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* sws = nullptr;
    bool opened = false;
    ~Writer() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_frame_free(&samples);
        avcodec_free_context(&audio);
        av_packet_free(&pkt);
        avcodec_free_context(&enc);
        // The I/O context has to be closed first, since avformat_free_context does not close pb.
        // Before avio_open has succeeded there is nothing to close.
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
            // The unsigned product wraps modulo 2^32 and its top four bits give 0 to 15, so n runs
            // from -8 to 7. The frame number is part of the sum, which makes the grain change over
            // time yet come out the same on each run.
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
            // The upright top left (0, 0) lands at the bottom left (0, w - 1) and the top right (w
            // - 1, 0) at the top left, so the red band ends up along the left edge.
            const int ox = y, oy = w - 1 - x;  // in the h-wide result
            std::copy_n(&src[(std::size_t(y) * w + x) * 4], 4, &out[(std::size_t(oy) * h + ox) * 4]);
        }
    return out;
}

// Moves the packets the encoder has ready into the file. EAGAIN means it wants more input and EOF
// that a flush is done; both count as success, so the same call serves after a frame and after the
// null frame that starts the flush. A negative result is an FFmpeg error.
int drain(Writer& wr, AVStream* st, AVCodecContext* enc) {
    for (;;) {
        const int r = avcodec_receive_packet(enc, wr.pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
        if (r < 0) return r;
        // Every frame lasts one tick, so that the file's length counts the last frame in full.
        if (wr.pkt->duration == 0) wr.pkt->duration = 1;
        // Writing the header may have changed the stream's time base, so encoder ticks are
        // converted to the one in force now. With 10 fps and a stream base of 1/10240, for
        // instance, pts 3 becomes 3072.
        av_packet_rescale_ts(wr.pkt, enc->time_base, st->time_base);
        wr.pkt->stream_index = st->index;
        // The muxer takes over the packet's data and leaves wr.pkt blank, ready for the next
        // receive.
        if (const int w = av_interleaved_write_frame(wr.fmt, wr.pkt); w < 0) return w;
    }
}

// The container is picked from the file name's extension, and nothing is created on disk yet. Like
// the other helpers that return text, it gives an empty one on success.
QString open_output(Writer& wr, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&wr.fmt, nullptr, nullptr, name.constData()) < 0 || !wr.fmt)
        return QStringLiteral("no container for %1").arg(path);
    return {};
}

QString start_file(Writer& wr, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (avio_open(&wr.fmt->pb, name.constData(), AVIO_FLAG_WRITE) < 0) return QStringLiteral("cannot create file");
    // Set before the header is tried, so that the file is closed even when that fails.
    wr.opened = true;
    if (avformat_write_header(wr.fmt, nullptr) < 0) return QStringLiteral("cannot write header");
    return {};
}

// The rotation, counterclockwise, that the display matrix of the file's first video stream
// reads back as; 0 without one.
double read_back_rotation(const QString& path) {
    AVFormatContext* fmt = nullptr;
    // A file that cannot be opened gives 0, just as one without a matrix does; neither passes the
    // caller's check for -90.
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

// Has to run between open_output and start_file. On success st is the new stream and wr.audio the
// open encoder, both of which write_audio needs later.
QString open_audio(Writer& wr, AVStream*& st) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return QStringLiteral("no AAC encoder");
    wr.audio = avcodec_alloc_context3(codec);
    wr.audio->sample_rate = 16000;
    wr.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&wr.audio->ch_layout, 1);
    wr.audio->bit_rate = 32000;
    // One tick is one sample, so a frame's pts is simply the index of its first sample.
    wr.audio->time_base = AVRational{1, 16000};
    // Such containers keep the codec's setup data in their header, so the encoder must produce it
    // on opening, before its parameters are copied to the stream.
    if (wr.fmt->oformat->flags & AVFMT_GLOBALHEADER) wr.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(wr.audio, codec, nullptr) < 0) return QStringLiteral("cannot open AAC encoder");
    st = avformat_new_stream(wr.fmt, nullptr);
    avcodec_parameters_from_context(st->codecpar, wr.audio);
    st->time_base = wr.audio->time_base;
    return {};
}

// A quiet tone of the given length, after the video (the muxer interleaves).
QString write_audio(Writer& wr, AVStream* st, double seconds) {
    wr.samples = av_frame_alloc();
    const int n = wr.audio->frame_size;
    const long total = std::lround(seconds * wr.audio->sample_rate);
    // Whole frames are sent, so the length is rounded up: with AAC's usual 1024 samples, one
    // second of 16000 samples takes 16 frames, or 16384 samples.
    for (long at = 0; at < total; at += n) {
        // The encoder may still hold the previous buffer, so each frame gets a new one.
        // Unreferencing also clears the frame's fields, which is why they are set again.
        av_frame_unref(wr.samples);
        wr.samples->nb_samples = n;
        wr.samples->format = AV_SAMPLE_FMT_FLTP;
        wr.samples->sample_rate = wr.audio->sample_rate;
        av_channel_layout_default(&wr.samples->ch_layout, 1);
        if (av_frame_get_buffer(wr.samples, 0) < 0) return QStringLiteral("no sample memory");
        auto* f = reinterpret_cast<float*>(wr.samples->data[0]);
        // The phase is taken from the position in the whole track, so the tone runs on without a
        // jump between frames.
        for (int i = 0; i < n; ++i) f[i] = float(0.1 * std::sin(2 * M_PI * 440 * double(at + i) / wr.audio->sample_rate));
        wr.samples->pts = at;
        if (avcodec_send_frame(wr.audio, wr.samples) < 0 || drain(wr, st, wr.audio) < 0) return QStringLiteral("audio failed");
    }
    if (avcodec_send_frame(wr.audio, nullptr) < 0 || drain(wr, st, wr.audio) < 0) return QStringLiteral("audio flush failed");
    return {};
}

}  // namespace

// Ten levels from 40 to 220: frame 3 gives 100, and so does frame 13, so frames ten apart look
// alike.
int frame_grey(int i) { return 40 + (i % 10) * 20; }

QString write_test_clip(const QString& path, const ClipShape& shape) {
    if (!shape.stored_rotated) return write_clip(path, shape, 0);
    // Phones store a portrait clip as landscape with a matrix that reads back as a quarter turn
    // clockwise (-90). The muxer's way of writing the matrix differs between versions, so the
    // file is checked and written again the other way round when needed.
    if (QString e = write_clip(path, shape, 90); !e.isEmpty()) return e;
    // A reading of -90 gives 0 here and ends the work; +90 gives 180 and leads to the second
    // attempt, which overwrites the same path.
    if (std::abs(read_back_rotation(path) + 90) < 1) return {};
    if (QString e = write_clip(path, shape, -90); !e.isEmpty()) return e;
    if (std::abs(read_back_rotation(path) + 90) < 1) return {};
    return QStringLiteral("the display matrix does not read back as a clockwise quarter turn");
}

namespace {

// matrix_angle counts only for a rotated shape. A failure part-way may leave an unfinished file at
// the path.
QString write_clip(const QString& path, const ClipShape& shape, double matrix_angle) {
    av_log_set_level(AV_LOG_QUIET);
    Writer wr;
    if (QString e = open_output(wr, path); !e.isEmpty()) return e;
    const AVCodec* codec = avcodec_find_encoder_by_name(shape.encoder.toUtf8().constData());
    if (!codec) return QStringLiteral("no encoder %1").arg(shape.encoder);
    const AVPixelFormat pix = shape.ten_bit ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P;
    // The default 72 x 128 picture is stored as 128 x 72 when rotated.
    const int sw = shape.stored_rotated ? shape.height : shape.width;
    const int sh = shape.stored_rotated ? shape.width : shape.height;
    AVStream* st = avformat_new_stream(wr.fmt, nullptr);
    wr.enc = avcodec_alloc_context3(codec);
    wr.enc->width = sw;
    wr.enc->height = sh;
    wr.enc->pix_fmt = pix;
    wr.enc->time_base = AVRational{1, shape.fps};
    wr.enc->framerate = AVRational{shape.fps, 1};
    wr.enc->gop_size = shape.key_interval;
    wr.enc->max_b_frames = shape.b_frames;
    wr.enc->thread_count = 1;
    if (wr.fmt->oformat->flags & AVFMT_GLOBALHEADER) wr.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // av_opt_set refuses an option the chosen encoder does not have, and the result is ignored, so
    // settings for x264, x265 and VP9 can stand side by side.
    av_opt_set(wr.enc->priv_data, "preset", "ultrafast", 0);
    av_opt_set(wr.enc->priv_data, "crf", "12", 0);
    av_opt_set(wr.enc->priv_data, "x264-params", "scenecut=0", 0);  // key frames only where asked
    av_opt_set(wr.enc->priv_data, "x265-params", "log-level=none:scenecut=0", 0);
    av_opt_set(wr.enc->priv_data, "deadline", "realtime", 0);
    av_opt_set(wr.enc->priv_data, "cpu-used", "8", 0);
    // With a bit rate of zero, VP9 treats crf as a constant quality level. The value replaces the
    // 12 set above.
    if (shape.encoder == QStringLiteral("libvpx-vp9")) wr.enc->bit_rate = 0, av_opt_set(wr.enc->priv_data, "crf", "30", 0);
    if (avcodec_open2(wr.enc, codec, nullptr) < 0) return QStringLiteral("cannot open encoder");
    // Copied only after opening, because that is when the encoder fills in its setup data.
    avcodec_parameters_from_context(st->codecpar, wr.enc);
    st->time_base = wr.enc->time_base;
    if (shape.stored_rotated) {
        auto* m = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        av_display_rotation_set(m, matrix_angle);
    }
    AVStream* ast = nullptr;
    if (shape.aac_audio) {
        if (QString e = open_audio(wr, ast); !e.isEmpty()) return e;
    }
    if (QString e = start_file(wr, path); !e.isEmpty()) return e;

    wr.pkt = av_packet_alloc();
    wr.frame = av_frame_alloc();
    wr.frame->format = pix;
    wr.frame->width = sw;
    wr.frame->height = sh;
    if (av_frame_get_buffer(wr.frame, 0) < 0) return QStringLiteral("no frame memory");
    wr.sws = sws_getContext(sw, sh, AV_PIX_FMT_RGBA, sw, sh, pix, SWS_BILINEAR, nullptr, nullptr,
                            nullptr);
    for (int i = 0; i < shape.frames; ++i) {
        std::vector<std::uint8_t> px = upright_frame(shape.width, shape.height, i, shape.grain);
        if (shape.stored_rotated) px = turned_ccw(px, shape.width, shape.height);
        px.resize(px.size() + 256);  // the converter reads whole vector blocks past the end
        // The encoder may still refer to the frame it was last given, for instance while it holds
        // back B-frames; this call then gives wr.frame a buffer of its own before it is drawn
        // over.
        if (av_frame_make_writable(wr.frame) < 0) return QStringLiteral("frame not writable");
        const std::uint8_t* src[1] = {px.data()};
        const int src_stride[1] = {sw * 4};
        sws_scale(wr.sws, src, src_stride, 0, sh, wr.frame->data, wr.frame->linesize);
        wr.frame->pts = i;
        if (avcodec_send_frame(wr.enc, wr.frame) < 0 || drain(wr, st, wr.enc) < 0) return QStringLiteral("encoding failed");
    }
    // The null frame makes the encoder give up the packets it held back; without it the last
    // frames would be lost.
    if (avcodec_send_frame(wr.enc, nullptr) < 0 || drain(wr, st, wr.enc) < 0) return QStringLiteral("flush failed");
    if (ast) {
        if (QString e = write_audio(wr, ast, double(shape.frames) / shape.fps); !e.isEmpty()) return e;
    }
    if (av_write_trailer(wr.fmt) < 0) return QStringLiteral("cannot write trailer");
    return {};
}

}  // namespace

// No encoder is involved: the stream is described by hand and raw samples go straight into
// packets.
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
        // 800 samples of two bytes are 1600 bytes, a tenth of a second at 8000 Hz; the timestamps
        // count samples.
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
