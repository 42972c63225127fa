#pragma once
// What a clip is, read before anything is written: its container and video codec, stored and
// shown size, pixel layout, colour tags, the video packets of its opening in decode order and
// its audio streams. Damaged files end in a ClipError with the reason in words.

#include "titles/clip_maker.h"
#include "video/avc_config.h"
#include "video/display_matrix.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace lt {

// Clips larger than this on a side are refused.
inline constexpr int CLIP_MAX_SIDE = 8192;

struct VideoPacketInfo {
    std::int64_t pts = 0, dts = 0;  // in the stream's time base; a missing pts reads as the dts
    bool key = false;
    int picture_nal = -1;           // H.264: the first picture NAL's type (5 = IDR)
};

struct AudioStreamInfo {
    int index = 0;
    int codec_id = 0;     // AVCodecID
    bool mp4_carries = false;
};

struct ClipInfo {
    bool mp4_family = false;  // MP4 / MOV / M4V
    int codec_id = 0;         // AVCodecID
    QString codec_name;       // "H.264", "HEVC", "VP9", …
    int stored_w = 0, stored_h = 0, shown_w = 0, shown_h = 0;
    PixelTransform transform;
    int pix_fmt = -1;         // AVPixelFormat
    int bit_depth = 8;
    bool chroma_420 = false;
    bool interlaced = false;
    int colorspace = 2, color_range = 0, color_primaries = 2, color_trc = 2;  // unspecified
    int time_base_num = 1, time_base_den = 1;
    double fps = 0;
    double duration = 0;      // seconds
    std::int64_t frame_count = 0;  // frames of the whole clip, counted or estimated
    std::optional<AvcConfig> avc;
    std::set<int> parameter_set_ids;   // ids of the sets in the avcC and in the packets read
    std::vector<VideoPacketInfo> packets;  // decode order, from the first up to the horizon
    bool read_to_end = false;             // packets holds every video packet
    std::vector<AudioStreamInfo> audio;
    int video_index = 0;
};

// Reads the clip; packets are listed until the first whose pts lies `horizon` seconds past the
// clip's start and a few after it. Throws ClipError.
ClipInfo probe_clip(const QString& path, double horizon);
// The same from a file held in memory.
ClipInfo probe_clip(const std::uint8_t* data, std::size_t size, double horizon);

}  // namespace lt
