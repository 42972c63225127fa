// The smart path's conditions and its splice point over made-up packet lists.
#include "video/splice_plan.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lt {
namespace {

// An H.264 MP4 at 10 frames a second (time base 1/10): `frames` packets in decode order, an
// IDR every `gop` frames, B-frames shown one packet later than decoded inside each GOP.
ClipInfo h264_clip(int frames, int gop) {
    ClipInfo c;
    c.mp4_family = true;
    c.codec_id = AV_CODEC_ID_H264;
    c.codec_name = QStringLiteral("H.264");
    c.stored_w = 144, c.stored_h = 256;
    c.chroma_420 = true;
    c.time_base_num = 1, c.time_base_den = 10;
    c.fps = 10;
    c.duration = frames / 10.0;
    c.avc = AvcConfig{};
    c.avc->sps.push_back({0x67});
    c.avc->pps.push_back({0x68});
    // Id 0 is taken by the source, so a plan for this clip must give the head another one.
    c.parameter_set_ids = {0};
    for (int i = 0; i < frames; ++i) {
        VideoPacketInfo p;
        // Decoding runs one tick ahead of display, and display order equals decode order; the open
        // GOP case below changes that.
        p.dts = i - 1;
        p.pts = i;
        p.key = i % gop == 0;
        // NAL type 5 is a slice of an IDR picture, 1 a slice of any other. It is kept apart from
        // the key flag because a key frame need not be an IDR.
        p.picture_nal = p.key ? 5 : 1;
        c.packets.push_back(p);
    }
    c.read_to_end = true;
    return c;
}

// All cases use 60 frames with an IDR at 0, 15, 30 and 45. A fade over at 2.4 s leads to frame 30,
// leaving 3.0 s on each side. One ending exactly at 3.0 s takes that same IDR, not the next.
TEST(SplicePlan, SpliceAtTheFirstIdrAtOrAfterTheFade) {
    struct Case {
        const char* name;
        double opening, fade;
        std::size_t splice;
        double head, rest;
    };
    const std::vector<Case> cases = {
        {"fade ends between key frames", 2.0, 0.4, 30, 3.0, 3.0},
        {"fade ends on a key frame", 2.6, 0.4, 30, 3.0, 3.0},
        {"no fade", 1.0, 0.0, 15, 1.5, 4.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const SplicePlan p = plan_splice(h264_clip(60, 15), {k.opening, k.fade}, false);
        ASSERT_TRUE(p.smart) << p.whole_reason.toStdString();
        EXPECT_EQ(p.splice, k.splice);
        EXPECT_EQ(p.head_frames, int(k.splice));
        EXPECT_DOUBLE_EQ(p.head_seconds, k.head);
        EXPECT_DOUBLE_EQ(p.rest_seconds, k.rest);
        // The lowest id that the source leaves free.
        EXPECT_EQ(p.parameter_set_id, 1);
    }
}

// Each case spoils one condition of a clip that otherwise qualifies for the smart path, so the
// reason reported can be traced to that change.
TEST(SplicePlan, WholeReencodeNamesItsReason) {
    struct Case {
        const char* name;
        void (*change)(ClipInfo&);
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"HEVC", [](ClipInfo& c) { c.codec_id = AV_CODEC_ID_HEVC, c.codec_name = QStringLiteral("HEVC"); }, "源视频为 HEVC"},
        {"Matroska", [](ClipInfo& c) { c.mp4_family = false; }, "源文件不是 MP4/MOV 容器"},
        {"10-bit", [](ClipInfo& c) { c.bit_depth = 10; }, "源视频为 10 位色深"},
        {"4:2:2", [](ClipInfo& c) { c.chroma_420 = false; }, "源视频不是 4:2:0 采样"},
        {"interlaced", [](ClipInfo& c) { c.interlaced = true; }, "源视频为隔行扫描"},
        {"PCM audio", [](ClipInfo& c) { c.audio.push_back({1, AV_CODEC_ID_PCM_S16LE, false}); }, "音频无法原样放入 MP4"},
        {"open GOP: I frames, no IDR",
         [](ClipInfo& c) {
             // Packets 15, 30 and 45 keep their key flag but are no longer IDR pictures, so later
             // pictures may refer back across them.
             for (std::size_t i = 1; i < c.packets.size(); ++i) c.packets[i].picture_nal = 1;
         },
         "源视频为开放式 GOP"},
        {"open GOP: a leading picture after each key frame shown before it",
         [](ClipInfo& c) {
             // Packet 16 gets pts 14, before key frame 15 although it is decoded after it. Cutting
             // at 15 would put a picture that belongs to the head's time into the copied part.
             for (std::size_t i = 15; i + 1 < c.packets.size(); i += 15) c.packets[i + 1].pts = c.packets[i].pts - 1;
         },
         "源视频为开放式 GOP"},
        {"shorter than the opening",
         [](ClipInfo& c) {
             // Twenty frames last 2.0 s, no longer than the opening. The duration is a separate
             // field and has to be changed along with the packets.
             c.packets.resize(20);
             c.duration = 2.0;
         },
         "视频不长于片头"},
        {"no key frame for 12 s",
         [](ClipInfo& c) {
             // The only IDR is frame 0 of 200, so none follows the end of the fade at 2.4 s within
             // the 10 s allowed.
             c.packets = h264_clip(200, 200).packets;
             c.duration = 20;
         },
         "片头后 10 秒内没有 IDR 关键帧"},
        {"every id taken",
         [](ClipInfo& c) {
             // H.264 allows sequence parameter set ids 0 to 31, so none is left for the head.
             for (int i = 0; i < 32; ++i) c.parameter_set_ids.insert(i);
         },
         "源视频的参数集编号已用尽"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClipInfo c = h264_clip(60, 15);
        k.change(c);
        const SplicePlan p = plan_splice(c, {2.0, 0.4}, false);
        EXPECT_FALSE(p.smart);
        EXPECT_EQ(p.whole_reason, QString::fromUtf8(k.reason));
    }
    // The same clip qualifies by itself; when the caller asks for a whole re-encode, no reason is
    // given.
    const SplicePlan asked = plan_splice(h264_clip(60, 15), {2.0, 0.4}, true);
    EXPECT_FALSE(asked.smart);
    EXPECT_EQ(asked.whole_reason, QString());
}

}  // namespace
}  // namespace lt
