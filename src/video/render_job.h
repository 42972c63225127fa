#pragma once
// One clip to write: the source, the temporary file, what the probe found and the overlay in
// the clip's pixels. Both ways of writing a clip take it.

#include "video/burn_control.h"
#include "video/clip_probe.h"
#include "video/codecs.h"
#include "video/media_input.h"
#include "video/overlay_planes.h"
#include "video/splice_plan.h"

#include <QString>

struct AVFrame;
struct AVStream;

namespace lt {

// The source opened again for writing: its video stream with a decoder, and what both ways of
// writing ask of the encoder alike (the stored size, the stream's timing and colour tags).
struct OpenedSource {
    MediaInput in;
    AVStream* video = nullptr;
    av::CodecPtr decoder;
    X264Settings encoder;
};

struct RenderJob {
    QString source;
    QString temp;
    const ClipInfo& clip;
    const OverlayPlanes& planes;
    OpeningTiming timing;
    const BurnControl& control;

    // Blends the overlay into a decoded frame shown `t` seconds after the first.
    void blend(AVFrame* frame, double t) const;
    // Throws ClipError, also when the clip's streams changed since it was probed.
    OpenedSource open_source() const;
};

// The head re-encoded up to the splice point, every later video packet and all audio copied.
void render_smart(const RenderJob& job, const SplicePlan& plan);
// Every frame re-encoded (libx264 High, CRF 18, veryfast, a key frame every 2 s); audio copied
// where MP4 carries it, otherwise as AAC.
void render_whole(const RenderJob& job);
// Whether the written file decodes without a single error from its start to a second past the
// splice point (head_frames re-encoded packets).
bool splice_decodes(const QString& path, int head_frames);

}  // namespace lt
