#pragma once
// The decoder of a clip's stream and the libx264 encoders of the two ways of writing a clip.

#include "video/av_handles.h"

#include <QString>

#include <functional>

namespace lt {

// The decoder for `st`, frame threads on. strict: any damage is an error, not concealed.
av::CodecPtr open_decoder(const AVStream* st, bool strict = false);

struct X264Settings {
    int width = 0, height = 0;
    AVPixelFormat pix_fmt = AV_PIX_FMT_YUV420P;
    AVRational time_base{1, 25};
    AVRational frame_rate{0, 1};
    const AVCodecParameters* colours = nullptr;  // colour tags, sample aspect and level copied
    const char* profile = "high";
    const char* crf = "18";
    const char* preset = "veryfast";
    int gop = 250;
    int b_frames = -1;      // -1: the preset's
    QString x264_params;    // extra "key=value:…"
    bool copy_level = false;
};
av::CodecPtr open_x264(const X264Settings& s);

// libx264's profile name for an H.264 profile number.
const char* x264_profile_of(int profile);

// Sends a frame (nullptr to flush) and hands every packet that comes out to `take`.
void encode_frame(AVCodecContext* enc, const AVFrame* frame, AVPacket* pkt, const std::function<void(AVPacket*)>& take);

}  // namespace lt
