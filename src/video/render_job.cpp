/*
 * Holds the steps shared by the ways of writing a clip: blending the overlay into a decoded frame,
 * and reopening the source with a decoder and the common encoder settings.
 */
#include "video/render_job.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace lt {

void RenderJob::blend(AVFrame* frame, double t) const {
    const double strength = overlay_strength(t, timing.opening, timing.fade);
    if (strength <= 0) return;
    // The decoder may still hold this picture as a reference, and drawing into it would spoil
    // later frames. Coming after the strength test, the possible copy is saved for untouched
    // frames.
    if (av_frame_make_writable(frame) < 0) throw ClipError("内存不足");
    blend_overlay(frame, planes, strength);
}

OpenedSource RenderJob::open_source() const {
    OpenedSource opened;
    opened.in = open_media_file(source);
    if (find_video_stream(opened.in.fmt.get()) != clip.video_index) throw ClipError("视频在读取期间被改动");
    opened.video = opened.in.fmt->streams[clip.video_index];
    opened.decoder = open_decoder(opened.video);
    X264Settings& s = opened.encoder;
    s.width = clip.stored_w;
    s.height = clip.stored_h;
    s.time_base = opened.video->time_base;
    s.frame_rate = opened.video->avg_frame_rate;
    // Points into the opened input, so the settings are usable while `in` is alive.
    s.colours = opened.video->codecpar;
    return opened;
}

}  // namespace lt
