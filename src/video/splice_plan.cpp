/*
 * Decides whether a clip can keep its own packets after the opening. plan_splice first turns away
 * clips by format, then walks the packets in decode order for an IDR picture after the fade that
 * closed_points also accepts, and last picks a parameter set id for the head. Each way out but the
 * last returns a plan from whole(), with smart left false.
 */
#include "video/splice_plan.h"

#include <algorithm>
#include <climits>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lt {

namespace {

SplicePlan whole(const QString& reason) {
    SplicePlan p;
    p.whole_reason = reason;
    return p;
}

// Whether everything decoded before packet k is shown before it and nothing from k on is
// shown earlier: then the head can end at k without taking or leaving a picture across the
// splice. One pass each way over the packets.
std::vector<bool> closed_points(const std::vector<VideoPacketInfo>& packets) {
    const std::size_t n = packets.size();
    std::vector<bool> closed(n, true);
    std::int64_t before = INT64_MIN;
    // For pts 0 3 1 2 6 4 5 in decode order, the packet with pts 6 passes this loop, as the
    // highest before it is 3, but fails the next one, as 4 follows it. An equal pts earlier on
    // also rules a packet out.
    for (std::size_t i = 0; i < n; ++i) {
        if (before >= packets[i].pts) closed[i] = false;
        before = std::max(before, packets[i].pts);
    }
    std::int64_t after = INT64_MAX;
    for (std::size_t i = n; i-- > 0;) {
        if (after < packets[i].pts) closed[i] = false;
        after = std::min(after, packets[i].pts);
    }
    return closed;
}

}  // namespace

SplicePlan plan_splice(const ClipInfo& c, const OpeningTiming& timing, bool reencode_all) {
    if (reencode_all) return whole({});
    if (c.codec_id != AV_CODEC_ID_H264) return whole(QStringLiteral("源视频为 %1").arg(c.codec_name));
    if (!c.mp4_family) return whole(QStringLiteral("源文件不是 MP4/MOV 容器"));
    if (c.bit_depth != 8) return whole(QStringLiteral("源视频为 %1 位色深").arg(c.bit_depth));
    if (!c.chroma_420) return whole(QStringLiteral("源视频不是 4:2:0 采样"));
    if (c.interlaced) return whole(QStringLiteral("源视频为隔行扫描"));
    if (!c.avc || c.avc->sps.empty() || c.avc->pps.empty()) return whole(QStringLiteral("源视频缺少参数集"));
    for (const AudioStreamInfo& a : c.audio)
        if (!a.mp4_carries) return whole(QStringLiteral("音频无法原样放入 MP4"));

    const std::vector<VideoPacketInfo>& pk = c.packets;
    if (pk.empty() || !pk.front().key) return whole(QStringLiteral("源视频不以关键帧开始"));
    const double tb = double(c.time_base_num) / c.time_base_den;
    std::int64_t start = pk.front().pts;
    for (const VideoPacketInfo& p : pk) start = std::min(start, p.pts);
    const double fade_end = timing.end();
    const std::vector<bool> closed = closed_points(pk);
    std::size_t k = 0;
    bool found = false, open_gop = false;
    // Starting at 1 keeps the head from being empty. With the default timing, key packets from 2.4
    // s to 12.4 s are considered; the first key packet past that ends the search.
    for (std::size_t i = 1; i < pk.size(); ++i) {
        const double at = double(pk[i].pts - start) * tb;
        if (at + 1e-9 < fade_end || !pk[i].key) continue;
        if (at > fade_end + SPLICE_MAX_WAIT + 1e-9) break;
        // Key flags alone mislead: encoders mark the I pictures of open GOPs as key frames.
        if (pk[i].picture_nal != 5) {
            open_gop = true;
            continue;
        }
        if (!closed[i]) {
            open_gop = true;
            continue;
        }
        k = i;
        found = true;
        break;
    }
    if (!found) {
        if (open_gop) return whole(QStringLiteral("源视频为开放式 GOP"));
        const double last = double(pk.back().pts - start) * tb;
        // Without read_to_end the packet list may stop before the clip does, so its last time
        // proves nothing about the length.
        if (c.read_to_end && last < fade_end) return whole(QStringLiteral("视频不长于片头"));
        return whole(QStringLiteral("片头后 %1 秒内没有 IDR 关键帧").arg(SPLICE_MAX_WAIT, 0, 'f', 0));
    }
    // Ids 1 to 31 are tried in turn and 0 is passed over: a clip using 0 and 1 gets 2.
    int id = -1;
    for (int candidate = 1; candidate < 32 && id < 0; ++candidate)
        if (!c.parameter_set_ids.count(candidate)) id = candidate;
    if (id < 0) return whole(QStringLiteral("源视频的参数集编号已用尽"));
    // An avcC record counts its SPS in five bits, so it holds at most 31; a clip with 30 leaves
    // room for one more.
    if (c.avc->sps.size() >= 31) return whole(QStringLiteral("源视频的参数集过多"));

    SplicePlan p;
    p.smart = true;
    p.splice = k;
    p.head_frames = static_cast<int>(k);
    p.head_seconds = double(pk[k].pts - start) * tb;
    p.rest_seconds = std::max(0.0, c.duration - p.head_seconds);
    p.parameter_set_id = id;
    return p;
}

}  // namespace lt
