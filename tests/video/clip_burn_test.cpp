// Titles burned into clips made here: the copied part byte for byte the source's, the head
// decoding cleanly with the title over it, whole re-encodes with their reasons, faults and stops
// leaving nothing behind.
#include "video/clip_burn.h"
#include "video/clip_probe.h"
#include "video/display_matrix.h"

#include "support/temp_home.h"
#include "support/test_clips.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lt {
namespace {

using test::ClipShape;

// One demuxed packet, reduced to what a stream copy has to preserve. The defaulted equality covers
// stream kind, both timestamps, the key flag and the payload bytes, so two equal packets mean an
// untouched copy.
struct Packet {
    bool video = false;
    std::int64_t pts = 0, dts = 0;  // microseconds
    int flags = 0;
    QByteArray data;
    friend bool operator==(const Packet&, const Packet&) = default;
};

// Lists the packets of every stream in the order the demuxer gives them. A file that can't be
// opened yields an empty list, so two such files would compare equal; a test that compares lists
// also needs to know that they hold something.
std::vector<Packet> packets_of(const QString& path) {
    std::vector<Packet> out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return out;
    avformat_find_stream_info(fmt, nullptr);
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(fmt, pkt) >= 0) {
        const AVStream* st = fmt->streams[pkt->stream_index];
        Packet p;
        p.video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        // Source and output may use different time bases, so raw ticks can't be compared. In
        // microseconds, tick 3 of a 1/10 s base and tick 300 of a 1/1000 s base are both 300000.
        p.pts = av_rescale_q(pkt->pts, st->time_base, AV_TIME_BASE_Q);
        p.dts = av_rescale_q(pkt->dts, st->time_base, AV_TIME_BASE_Q);
        // Only the key bit is kept; a difference in any other packet flag doesn't count as a
        // difference between clips.
        p.flags = pkt->flags & AV_PKT_FLAG_KEY;
        // This constructor copies the bytes, which is needed because av_packet_unref below gives
        // up the packet's buffer.
        p.data = QByteArray(reinterpret_cast<const char*>(pkt->data), pkt->size);
        out.push_back(p);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    return out;
}

// Keeps the packets' relative order, so index i in a video list is the i-th video packet in decode
// order, whatever audio lay between.
std::vector<Packet> only(const std::vector<Packet>& all, bool video) {
    std::vector<Packet> out;
    for (const Packet& p : all)
        if (p.video == video) out.push_back(p);
    return out;
}

// A decoded 8-bit 4:2:0 frame.
struct Frame {
    int w = 0, h = 0;
    // The planes are stored without row padding, so a row is exactly w bytes in y and w / 2 in u
    // and v; the accessors below index on that basis.
    std::vector<std::uint8_t> y, u, v;
    int Y(int x, int yy) const { return y[std::size_t(yy) * w + x]; }
    // Takes luma coordinates and halves them for the chroma plane. In a 144-wide frame, (24, 116)
    // reads row 58, column 12, which is index 58 * 72 + 12 = 4188.
    int V(int x, int yy) const { return v[std::size_t(yy / 2) * (w / 2) + x / 2]; }
    friend bool operator==(const Frame&, const Frame&) = default;
};

struct Decoded {
    std::vector<Frame> frames;
    // Counts a failed open, refused packets, decoder errors and frames flagged as damaged, so zero
    // means the whole stream decoded without complaint.
    int errors = 0;
    PixelTransform transform;
    int codec_id = 0;
    int avc_sets = 0;  // sequence parameter sets in the sample description
};

// Every frame of the video stream, with any damage counted as an error.
Decoded decode_all(const QString& path) {
    Decoded d;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        d.errors = 1;
        return d;
    }
    avformat_find_stream_info(fmt, nullptr);
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVStream* st = fmt->streams[index];
    d.transform = transform_from_display_matrix(stream_display_matrix(st));
    d.codec_id = st->codecpar->codec_id;
    // An avcC record starts with version 1 and holds the number of sequence parameter sets in the
    // low five bits of byte 5: 0xe2 & 0x1f is 2. Annex B extradata starts with 0 and leaves the
    // count at 0. The value means something for H.264 only.
    if (st->codecpar->extradata_size > 5 && st->codecpar->extradata[0] == 1) d.avc_sets = st->codecpar->extradata[5] & 0x1f;
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    // By default the decoder conceals much damage and carries on. These flags make it report what
    // it detects, and they must be set before avcodec_open2.
    dec->err_recognition = AV_EF_EXPLODE | AV_EF_BITSTREAM | AV_EF_CRCCHECK;
    avcodec_open2(dec, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    // Takes frames until the decoder wants more input or has ended. Running it after each packet
    // keeps avcodec_send_packet from answering EAGAIN, which the read loop would count as an
    // error.
    auto drain = [&] {
        for (;;) {
            const int r = avcodec_receive_frame(dec, f);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            if (r < 0) {
                ++d.errors;
                return;
            }
            // A flagged frame is counted but still stored, so later frames keep their index.
            if (f->decode_error_flags || (f->flags & AV_FRAME_FLAG_CORRUPT)) ++d.errors;
            Frame fr;
            fr.w = f->width, fr.h = f->height;
            // Rows are copied one at a time because linesize may be larger than the visible width.
            for (int y = 0; y < f->height; ++y)
                fr.y.insert(fr.y.end(), f->data[0] + y * f->linesize[0], f->data[0] + y * f->linesize[0] + f->width);
            for (int y = 0; y < f->height / 2; ++y) {
                fr.u.insert(fr.u.end(), f->data[1] + y * f->linesize[1], f->data[1] + y * f->linesize[1] + f->width / 2);
                fr.v.insert(fr.v.end(), f->data[2] + y * f->linesize[2], f->data[2] + y * f->linesize[2] + f->width / 2);
            }
            d.frames.push_back(std::move(fr));
            av_frame_unref(f);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == index && avcodec_send_packet(dec, pkt) < 0) ++d.errors;
        av_packet_unref(pkt);
        drain();
    }
    // A null packet starts the flush. Without it the frames still held back for reordering would
    // be missing from the end of the list.
    avcodec_send_packet(dec, nullptr);
    drain();
    av_frame_free(&f);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return d;
}

// The title: an opaque red box (the seal's colour) on a transparent canvas of the clip's shape.
constexpr int kBoxX = 8, kBoxY = 100, kBox = 32;
// Only red and alpha are written; all other bytes stay as the Image constructor leaves them. The
// box covers x 8 to 39 and y 100 to 131. Its edges are even, so no 4:2:0 chroma sample straddles
// them.
Image red_box_overlay(int w = 144, int h = 256) {
    Image img(w, h);
    for (int y = kBoxY; y < kBoxY + kBox; ++y)
        for (int x = kBoxX; x < kBoxX + kBox; ++x) {
            std::uint8_t* p = img.row(y) + x * 4;
            p[0] = 255, p[3] = 255;
        }
    return img;
}

// Four seconds of portrait video with a key frame every second, at frames 0, 10, 20 and 30. The
// splice expected at frame 20 follows from these numbers together with the timing in request_for.
ClipShape small_clip() {
    ClipShape s;
    s.width = 144;
    s.height = 256;
    s.fps = 10;
    s.frames = 40;
    s.key_interval = 10;
    s.aac_audio = true;
    return s;
}

// The title stands for 1.0 s and fades over 0.4 s, so it is gone at 1.4 s. The overlay has the
// shape of small_clip as shown, which also suits the clip stored rotated.
BurnRequest request_for(const QString& source, const QString& dest) {
    BurnRequest r;
    r.source = source;
    r.dest = dest;
    r.overlay = red_box_overlay();
    r.timing = {1.0, 0.4};
    return r;
}

// Hidden files are listed too, so a leftover dotfile would be noticed, and sorting by name lets
// the result be compared with a fixed list.
QStringList files_in(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The centre of the red box: the seal's red in BT.601 limited range (an untagged small clip).
void expect_red_box(const Frame& f, int x, int y) {
    // The tolerance leaves room for the loss of encoding; 81 and 240 are the luma and V that the
    // overlay plane tests expect for pure red in BT.601 limited range.
    EXPECT_NEAR(f.Y(x, y), 81, 4);
    EXPECT_NEAR(f.V(x, y), 240, 4);
}

// Compares source and output at three levels: the report, the packets and the decoded pictures.
// Frames 0 to 19 are encoded anew and 20 to 39 are copied, so each level treats the two ranges
// differently.
TEST(ClipBurn, SmartPathCopiesEverythingAfterTheHead) {
    test::TempHome home;
    const QString source = home.file(QStringLiteral("第01集.mp4"));
    const QString dest = home.file(QStringLiteral("out.mp4"));
    ASSERT_EQ(test::write_test_clip(source, small_clip()), QString());

    std::vector<std::int64_t> progress;
    BurnControl control;
    // The total is the clip's 40 frames even though only 20 are encoded, and the last report has
    // to reach it.
    control.progress = [&](std::int64_t done, std::int64_t total) {
        progress.push_back(done);
        EXPECT_EQ(total, 40);
    };
    const BurnReport report = burn_clip(request_for(source, dest), control);
    EXPECT_TRUE(report.smart);
    // The fade ends at 1.4 s; the next IDR is at 2.0 s.
    EXPECT_EQ(report.summary, QStringLiteral("重编码开头 2.0 秒（20 帧），其余 2.0 秒原样复制"));
    EXPECT_EQ(report.hints, QStringList());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 40);
    EXPECT_EQ(files_in(home.path()), (QStringList{QStringLiteral("out.mp4"), QStringLiteral("第01集.mp4")}));

    const std::vector<Packet> in = packets_of(source), out = packets_of(dest);
    const std::vector<Packet> in_video = only(in, true), out_video = only(out, true);
    ASSERT_EQ(out_video.size(), in_video.size());
    // Index 20 is 2.0 s at 10 frames a second. From there payload, timestamps and key flag must
    // all match the source.
    for (std::size_t i = 20; i < in_video.size(); ++i) EXPECT_EQ(out_video[i], in_video[i]) << "video packet " << i;
    // The head's bytes come from a new encoder and can't match, but its decode times must, so that
    // they keep rising across the join into packet 20.
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(out_video[i].dts, in_video[i].dts) << "video packet " << i;
    EXPECT_EQ(only(out, false), only(in, false));  // every audio packet, timestamps included
    // Without this the audio comparison above would also pass for two empty lists.
    EXPECT_FALSE(only(in, false).empty());

    const Decoded src = decode_all(source), got = decode_all(dest);
    EXPECT_EQ(got.errors, 0);
    EXPECT_EQ(got.avc_sets, 2);  // the head's sets listed beside the source's
    ASSERT_EQ(got.frames.size(), src.frames.size());
    // Decoding H.264 is exact, so copied packets must give identical pixels, provided they still
    // find their own parameter sets beside the head's. EXPECT_TRUE keeps a mismatch from dumping
    // the whole struct.
    for (std::size_t i = 20; i < src.frames.size(); ++i) EXPECT_TRUE(got.frames[i] == src.frames[i]) << "frame " << i;

    // Frame 0 carries the whole title; elsewhere it is the source's within coding noise.
    const Frame& first = got.frames[0];
    expect_red_box(first, kBoxX + kBox / 2, kBoxY + kBox / 2);
    double diff = 0;
    int n = 0;
    for (int y = 0; y < first.h; ++y)
        for (int x = 0; x < first.w; ++x) {
            // Skips the box with a margin of 4 pixels, where coding smears its edges, and the
            // strip to its left: x below 44, y 96 to 135. That leaves 35104 of 36864 pixels for
            // the average.
            if (x < kBoxX + kBox + 4 && y >= kBoxY - 4 && y < kBoxY + kBox + 4) continue;
            diff += std::abs(first.Y(x, y) - src.frames[0].Y(x, y));
            ++n;
        }
    EXPECT_LT(diff / n, 1.5);
    // Halfway through the fade (1.2 s) the red is half laid; after it (1.5 s) gone.
    EXPECT_NEAR(got.frames[12].V(24, 116), (240 + 128) / 2, 6);
    // At 1.2 s the strength is 1 - 0.2 / 0.4 = 0.5, hence V midway at 184 above; frame 15 lies
    // past 1.4 s, so only neutral chroma remains.
    EXPECT_NEAR(got.frames[15].V(24, 116), 128, 3);
}

TEST(ClipBurn, APhoneClipGetsItsTitleUprightAndKeepsItsRotation) {
    test::TempHome home;
    const QString source = home.file(QStringLiteral("rotated.mov"));
    const QString dest = home.file(QStringLiteral("out.mp4"));
    ClipShape shape = small_clip();
    shape.stored_rotated = true;
    shape.aac_audio = false;
    ASSERT_EQ(test::write_test_clip(source, shape), QString());

    const BurnReport report = burn_clip(request_for(source, dest), {});
    EXPECT_TRUE(report.smart);
    const Decoded got = decode_all(dest);
    EXPECT_EQ(got.errors, 0);
    ASSERT_EQ(got.frames.size(), 40u);
    // A null matrix gives the identity, so a transform that differs from it shows that the output
    // still carries a rotation.
    const PixelTransform turn = transform_from_display_matrix(nullptr);
    EXPECT_FALSE(got.transform == turn);  // the rotation is kept
    // The chroma of frame 0 as a picture, turned as the phone shows it.
    const Frame& f = got.frames[0];
    // The decoder doesn't apply the rotation: the stored picture is 256 wide although the clip is
    // shown 144 wide.
    ASSERT_EQ(f.w, 256);
    // The V plane goes into the red channel of a 128 × 72 image so that to_shown can turn it like
    // any picture; upright it is 72 wide.
    Image chroma(f.w / 2, f.h / 2);
    for (int y = 0; y < f.h / 2; ++y)
        for (int x = 0; x < f.w / 2; ++x) chroma.row(y)[x * 4] = f.v[std::size_t(y) * (f.w / 2) + x];
    const Image shown = to_shown(chroma, got.transform);
    ASSERT_EQ(shown.width(), 72);
    // The box centre (24, 116) becomes chroma column 12, row 58. In a mirrored picture the red
    // would sit at column 60 instead, which the second check expects to be neutral.
    EXPECT_NEAR(shown.row((kBoxY + kBox / 2) / 2)[(kBoxX + kBox / 2) / 2 * 4], 240, 4);  // the box, upright
    EXPECT_NEAR(shown.row((kBoxY + kBox / 2) / 2)[(144 - kBoxX - kBox / 2) / 2 * 4], 128, 4);  // not mirrored
}

TEST(ClipBurn, OtherClipsAreReencodedWholeAndSayWhy) {
    struct Case {
        const char* name;
        const char* file;
        void (*shape)(ClipShape&);
        bool reencode_all;
        const char* summary;
    };
    // Each case departs from small_clip in the one respect its summary names. The WebM case also
    // drops the audio, since WebM doesn't take AAC. Eight frames last 0.8 s, less than the 1.0 s
    // opening.
    const std::vector<Case> cases = {
        {"HEVC", "hevc.mp4", [](ClipShape& s) { s.encoder = QStringLiteral("libx265"); }, false,
         "源视频为 HEVC，整段重编码"},
        {"VP9 in WebM", "vp9.webm", [](ClipShape& s) { s.encoder = QStringLiteral("libvpx-vp9"), s.aac_audio = false; },
         false, "源视频为 VP9，整段重编码"},
        {"10-bit", "deep.mp4", [](ClipShape& s) { s.ten_bit = true; }, false, "源视频为 10 位色深，整段重编码"},
        {"shorter than the opening", "short.mp4", [](ClipShape& s) { s.frames = 8; }, false,
         "视频不长于片头，整段重编码"},
        {"on request", "asked.mp4", [](ClipShape&) {}, true, "整段重编码"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        const QString source = home.file(QString::fromUtf8(c.file));
        const QString dest = home.file(QStringLiteral("out.mp4"));
        ClipShape shape = small_clip();
        c.shape(shape);
        ASSERT_EQ(test::write_test_clip(source, shape), QString());
        BurnRequest request = request_for(source, dest);
        request.reencode_all = c.reencode_all;
        const BurnReport report = burn_clip(request, {});
        EXPECT_FALSE(report.smart);
        EXPECT_EQ(report.summary, QString::fromUtf8(c.summary));
        const Decoded got = decode_all(dest);
        EXPECT_EQ(got.errors, 0);
        // The output is H.264 whatever codec the source had.
        EXPECT_EQ(got.codec_id, AV_CODEC_ID_H264);
        ASSERT_EQ(got.frames.size(), std::size_t(shape.frames));
        expect_red_box(got.frames[0], kBoxX + kBox / 2, kBoxY + kBox / 2);
        // Re-encoding the picture doesn't touch the sound: the audio packets must still be
        // identical, timestamps included.
        if (shape.aac_audio) {
            EXPECT_EQ(only(packets_of(dest), false), only(packets_of(source), false));
        }
    }
}

TEST(ClipBurn, UnreadableClipsAreNamedAndNothingIsWritten) {
    test::TempHome home;
    const QString good = home.file(QStringLiteral("good.mp4"));
    ASSERT_EQ(test::write_test_clip(good, small_clip()), QString());
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    test::write_file(home.file(QStringLiteral("truncated.mp4")), bytes.left(bytes.size() / 2));
    test::write_file(home.file(QStringLiteral("noise.mp4")), QByteArray(4096, '\x5a'));
    ASSERT_EQ(test::write_audio_only_clip(home.file(QStringLiteral("audio.mov"))), QString());
    // Only the width breaks the limit, 8200 against 8192; a height of 16 and a single frame keep
    // the clip small.
    ClipShape huge;
    huge.width = 8200;
    huge.height = 16;
    huge.frames = 1;
    ASSERT_EQ(test::write_test_clip(home.file(QStringLiteral("huge.mp4")), huge), QString());

    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("truncated.mp4"), QStringLiteral("文件已损坏或不是可识别的视频")},
        {QStringLiteral("noise.mp4"), QStringLiteral("文件已损坏或不是可识别的视频")},
        {QStringLiteral("audio.mov"), QStringLiteral("文件里没有视频画面")},
        {QStringLiteral("huge.mp4"), QStringLiteral("画面超过 8192 像素")},
        {QStringLiteral("missing.mp4"), QStringLiteral("文件不存在")},
    };
    // Taken once all inputs are written, so any file that a failed burn leaves behind, under
    // whatever name, shows up as a difference.
    const QStringList before = files_in(home.path());
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name.toStdString());
        try {
            burn_clip(request_for(home.file(name), home.file(QStringLiteral("out.mp4"))), {});
            // Without this line a burn that returned normally would pass the case unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ClipError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), reason);
        }
        EXPECT_EQ(files_in(home.path()), before);
    }
}

// Runs the stop on both paths. In the smart run frame 5 lies inside the 20-frame head, so the stop
// arrives while encoding is still going on.
TEST(ClipBurn, AStopLeavesNoPartialFileAndTheOldClipAlone) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "smart");
        test::TempHome home;
        const QString source = home.file(QStringLiteral("a.mp4"));
        const QString dest = home.file(QStringLiteral("out.mp4"));
        ASSERT_EQ(test::write_test_clip(source, small_clip()), QString());
        // The destination exists beforehand, so the test also shows that a burn must not touch it
        // before the new clip is complete.
        test::write_file(dest, "an older clip");
        std::int64_t frames = 0;
        BurnControl control;
        control.progress = [&](std::int64_t done, std::int64_t) { frames = done; };
        // The progress callback feeds this one: once 5 frames are reported the next poll asks to
        // stop. Expecting exactly 5 below means the burn has to poll before it reports a sixth.
        control.stop_requested = [&] { return frames >= 5; };
        BurnRequest request = request_for(source, dest);
        request.reencode_all = whole;
        EXPECT_THROW(burn_clip(request, control), ClipStopped);
        EXPECT_EQ(frames, 5);
        EXPECT_EQ(files_in(home.path()), (QStringList{QStringLiteral("a.mp4"), QStringLiteral("out.mp4")}));
        EXPECT_EQ(test::read_file(dest), QByteArray("an older clip"));
    }
}

}  // namespace
}  // namespace lt
