#pragma once
// Whether a clip takes the smart path (its opening re-encoded, the rest copied) and where the
// splice lies, or why it is re-encoded whole.

#include "video/clip_probe.h"

#include <QString>

#include <cstddef>

namespace lt {

struct OpeningTiming {
    double opening = 2.0;  // seconds the title stays whole
    double fade = 0.4;     // seconds it then fades out over; 0 cuts
    double end() const { return opening + fade; }
};

// The splice point must come within this many seconds after the fade's end.
inline constexpr double SPLICE_MAX_WAIT = 10.0;

struct SplicePlan {
    bool smart = false;
    QString whole_reason;        // why not, for the log ("源视频为 HEVC"); empty on request
    std::size_t splice = 0;      // the first copied video packet, in decode order
    int head_frames = 0;         // packets re-encoded
    double head_seconds = 0;     // from the clip's start to the splice point
    double rest_seconds = 0;     // copied
    int parameter_set_id = -1;   // the head's SPS and PPS id, unused by the clip
};

// The plan for a probed clip; reencode_all asks for the whole re-encode.
SplicePlan plan_splice(const ClipInfo& clip, const OpeningTiming& timing, bool reencode_all);

// The seconds the probe must read packets for.
inline double probe_horizon(const OpeningTiming& timing) { return timing.end() + SPLICE_MAX_WAIT + 1.0; }

}  // namespace lt
