/*
 * Opens FFmpeg's decoder for a stream and libx264 for a set of settings, and pulls packets out of
 * the encoder. A context is filled in completely before avcodec_open2, since the codec reads its
 * settings there; a failed step throws ClipError. encode_frame then drives the opened encoder: one
 * call for each frame, and a last one with nullptr that empties it, after which it accepts no more
 * frames.
 */
#include "video/codecs.h"

#include "video/clip_probe.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace lt {

av::CodecPtr open_decoder(const AVStream* st, bool strict) {
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) throw ClipError("不支持的视频编码");
    av::CodecPtr dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), st->codecpar) < 0) throw ClipError("无法准备解码");
    dec->pkt_timebase = st->time_base;
    // 0 lets FFmpeg choose the number of threads. With frame threads a picture comes out some
    // packets after its own went in, so callers must flush with a null packet to get the last
    // ones.
    dec->thread_count = 0;
    if (strict) dec->err_recognition = AV_EF_EXPLODE | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_CRCCHECK;
    if (avcodec_open2(dec.get(), codec, nullptr) < 0) throw ClipError("无法打开视频解码器");
    return dec;
}

const char* x264_profile_of(int profile) {
    // The constrained flag is dropped before comparing: constrained baseline, 66 + 512 = 578,
    // becomes 66 and gives "baseline". Unknown and higher profiles end up as "high".
    switch (profile & ~FF_PROFILE_H264_CONSTRAINED) {
    case FF_PROFILE_H264_BASELINE: return "baseline";
    case FF_PROFILE_H264_MAIN: return "main";
    default: return "high";
    }
}

av::CodecPtr open_x264(const X264Settings& s) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) throw ClipError("缺少 libx264 编码器");
    av::CodecPtr enc(avcodec_alloc_context3(codec));
    if (!enc) throw ClipError("内存不足");
    enc->width = s.width;
    enc->height = s.height;
    enc->pix_fmt = s.pix_fmt;
    enc->time_base = s.time_base;
    if (s.frame_rate.num > 0 && s.frame_rate.den > 0) enc->framerate = s.frame_rate;
    enc->gop_size = s.gop;
    if (s.b_frames >= 0) enc->max_b_frames = s.b_frames;
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // MP4 keeps the parameter sets in the sample description
    enc->thread_count = 0;
    if (const AVCodecParameters* c = s.colours) {
        enc->color_primaries = c->color_primaries;
        enc->color_trc = c->color_trc;
        enc->colorspace = c->color_space;
        enc->color_range = c->color_range;
        enc->chroma_sample_location = c->chroma_location;
        enc->sample_aspect_ratio = c->sample_aspect_ratio;
        if (s.copy_level && c->level > 0) enc->level = c->level;
    }
    // These are private options of libx264, so they go to priv_data and not to the context's own
    // fields.
    av_opt_set(enc->priv_data, "preset", s.preset, 0);
    av_opt_set(enc->priv_data, "crf", s.crf, 0);
    av_opt_set(enc->priv_data, "profile", s.profile, 0);
    if (!s.x264_params.isEmpty()) av_opt_set(enc->priv_data, "x264-params", s.x264_params.toUtf8().constData(), 0);
    if (avcodec_open2(enc.get(), codec, nullptr) < 0) throw ClipError("无法打开 H.264 编码器");
    return enc;
}

void encode_frame(AVCodecContext* enc, const AVFrame* frame, AVPacket* pkt, const std::function<void(AVPacket*)>& take) {
    if (avcodec_send_frame(enc, frame) < 0) throw ClipError("视频编码失败");
    for (;;) {
        const int r = avcodec_receive_packet(enc, pkt);
        // Neither code is a failure: EAGAIN asks for another frame, EOF comes once a flushed
        // encoder is empty.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
        if (r < 0) throw ClipError("视频编码失败");
        take(pkt);
        // The packet is blanked after each call and reused, so `take` must copy or move out what
        // it wants to keep.
        av_packet_unref(pkt);
    }
}

}  // namespace lt
