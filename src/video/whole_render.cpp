/*
 * Decodes the video stream, blends the overlay into the frames and encodes them again, while audio
 * is either copied or passed through an AacTranscoder. Packets are handled in the order the reader
 * delivers them, and the decoder is drained after each video packet. The time of the first frame
 * and the last pts persist across drains: one gives the blend its clock, the other keeps
 * timestamps rising. At the end of input the decoder is flushed first, then the video encoder,
 * then the transcoders, all before out.finish().
 */
#include "video/aac_transcoder.h"
#include "video/clip_output.h"
#include "video/codecs.h"
#include "video/media_input.h"
#include "video/render_job.h"

#include <cmath>
#include <limits>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

namespace lt {

namespace {

// Decoded frames in another layout (10 bits, 4:2:2, …) as 8-bit 4:2:0 in the same matrix and
// range.
class ToYuv420 {
public:
    // Returns the source frame itself when it is already 8-bit 4:2:0, otherwise a frame owned by
    // this object that the next call overwrites. The caller frees neither through this pointer.
    AVFrame* convert(AVFrame* src) {
        if (src->format == AV_PIX_FMT_YUV420P || src->format == AV_PIX_FMT_YUVJ420P) return src;
        // The scaler is kept between frames and rebuilt only when format or size changes.
        if (!sws_ || src->format != fmt_ || src->width != w_ || src->height != h_) {
            fmt_ = src->format, w_ = src->width, h_ = src->height;
            sws_.reset(sws_getContext(w_, h_, static_cast<AVPixelFormat>(fmt_), w_, h_, AV_PIX_FMT_YUV420P,
                                      SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
            if (!sws_) throw ClipError("不支持的画面格式");
            const int full = src->color_range == AVCOL_RANGE_JPEG;
            const int* coeffs = sws_getCoefficients(SWS_CS_DEFAULT);
            // Equal coefficients and range on both sides mean that only layout and depth change,
            // not the colour matrix. The last three values are neutral: brightness 0, contrast and
            // saturation 1.0 in 16.16 fixed point.
            sws_setColorspaceDetails(sws_.get(), coeffs, full, coeffs, full, 0, 1 << 16, 1 << 16);
        }
        // Dropping the old reference and allocating anew leaves the previous picture intact for an
        // encoder that still holds it. Unref also clears format and size, so they are set again
        // each time.
        av_frame_unref(out_.get());
        out_->format = AV_PIX_FMT_YUV420P;
        out_->width = w_;
        out_->height = h_;
        if (av_frame_get_buffer(out_.get(), 0) < 0) throw ClipError("内存不足");
        sws_scale(sws_.get(), src->data, src->linesize, 0, h_, out_->data, out_->linesize);
        av_frame_copy_props(out_.get(), src);
        return out_.get();
    }

private:
    av::SwsPtr sws_;
    av::FramePtr out_{av_frame_alloc()};
    int fmt_ = -1, w_ = 0, h_ = 0;
};

}  // namespace

void render_whole(const RenderJob& job) {
    const ClipInfo& clip = job.clip;
    const BurnControl& ctl = job.control;
    OpenedSource source = job.open_source();
    MediaInput& in = source.in;
    AVStream* ist = source.video;
    av::CodecPtr& dec = source.decoder;

    X264Settings& s = source.encoder;
    // Both formats share one plane layout; the J variant marks full-range values.
    s.pix_fmt = clip.color_range == AVCOL_RANGE_JPEG ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    const double fps = clip.fps > 0 ? clip.fps : 30.0;
    // Two seconds of frames: 29.97 fps gives 59.94, rounded to 60. The lower bound matters for
    // very slow clips, where 0.2 fps would round to 0.
    s.gop = std::max(1, int(std::lround(2 * fps)));
    av::CodecPtr enc = open_x264(s);

    ClipOutput out(job.temp);
    AVStream* ost = out.add_encoded(enc.get(), ist);
    std::vector<AVStream*> audio_out(in.fmt->nb_streams, nullptr);
    std::vector<std::unique_ptr<AacTranscoder>> aac(in.fmt->nb_streams);
    for (const AudioStreamInfo& a : clip.audio) {
        const AVStream* ast = in.fmt->streams[a.index];
        if (a.mp4_carries) {
            audio_out[a.index] = out.add_copied(ast);
        } else {
            // The transcoder must exist before its output stream, which is set up from its
            // encoder.
            aac[a.index] = std::make_unique<AacTranscoder>(ast);
            audio_out[a.index] = out.add_encoded(aac[a.index]->encoder(), ast);
        }
    }
    out.begin();

    av::PacketPtr pkt(av_packet_alloc()), coded(av_packet_alloc());
    av::FramePtr frame(av_frame_alloc());
    if (!pkt || !coded || !frame) throw ClipError("内存不足");
    ToYuv420 to_yuv;
    const double tb = av_q2d(ist->time_base);
    // Both starting values stand for "no frame yet" and are tested as such in drain_decoder.
    std::int64_t start = AV_NOPTS_VALUE, last_pts = std::numeric_limits<std::int64_t>::min();
    std::int64_t frames_done = 0;
    // The encoder leaves durations out; without one the last frame would fall outside the edit
    // list the muxer writes, and players would drop it.
    const std::int64_t frame_ticks =
        std::max<std::int64_t>(1, std::llround(1.0 / (fps * av_q2d(ist->time_base))));
    auto write_video = [&](AVPacket* p) {
        // At 25 fps and a time base of 1/12800 a frame lasts 512 ticks.
        if (p->duration <= 0) p->duration = frame_ticks;
        out.write(p, enc->time_base, ost);
    };
    auto drain_decoder = [&] {
        for (;;) {
            // A decoder on many threads hands over a burst of frames at once: a stop is taken
            // between frames, not only between packets.
            if (ctl.stopping()) throw ClipStopped();
            const int r = avcodec_receive_frame(dec.get(), frame.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            if (r < 0) throw ClipError("源视频解码出错");
            // The encoder and the overlay planes are laid out for one stored size, so a change
            // midway cannot be followed.
            if (frame->width != clip.stored_w || frame->height != clip.stored_h)
                throw ClipError("视频中途改变了画面尺寸");
            std::int64_t pts = frame->best_effort_timestamp;
            // Keeps pts strictly rising for the encoder. After 1000, a missing or repeated time
            // becomes 1001; a first frame without a time gets 0.
            if (pts == AV_NOPTS_VALUE || pts <= last_pts) pts = last_pts == std::numeric_limits<std::int64_t>::min() ? 0 : last_pts + 1;
            last_pts = pts;
            if (start == AV_NOPTS_VALUE) start = pts;
            // Conversion comes before the blend, which works only on 8-bit 4:2:0 frames.
            AVFrame* yuv = to_yuv.convert(frame.get());
            job.blend(yuv, double(pts - start) * tb);
            yuv->pts = pts;
            // Otherwise libx264 would be made to repeat the source's picture types, and its own
            // key frame spacing would be disturbed.
            yuv->pict_type = AV_PICTURE_TYPE_NONE;
            encode_frame(enc.get(), yuv, coded.get(), write_video);
            av_frame_unref(frame.get());
            ctl.frames(++frames_done, std::max(clip.frame_count, frames_done));
        }
    };

    for (;;) {
        if (ctl.stopping()) throw ClipStopped();
        const int r = av_read_frame(in.fmt.get(), pkt.get());
        if (r == AVERROR_EOF) break;
        if (r < 0) throw ClipError(QStringLiteral("读取视频出错：%1").arg(media_error_reason(r)).toStdString());
        const int si = pkt->stream_index;
        if (si == clip.video_index) {
            avcodec_send_packet(dec.get(), pkt.get());  // a damaged packet is skipped, as players do
            av_packet_unref(pkt.get());
            // Emptying the decoder after each packet leaves it room to accept the next one.
            drain_decoder();
            continue;
        }
        // The bounds check covers streams that turn up after opening, for which the tables have no
        // entry.
        if (si >= 0 && std::size_t(si) < audio_out.size() && audio_out[si]) {
            if (aac[si]) {
                // Transcoded packets are timed in the AAC encoder's time base, copied ones in the
                // input stream's, so each branch passes its own.
                aac[si]->feed(pkt.get(), [&](AVPacket* p) { out.write(p, aac[si]->encoder()->time_base, audio_out[si]); });
            } else {
                out.write(pkt.get(), in.fmt->streams[si]->time_base, audio_out[si]);
            }
        }
        av_packet_unref(pkt.get());
    }
    // A null packet starts the flush, and the drain then collects the frames the decoder held back
    // for reordering or threading.
    avcodec_send_packet(dec.get(), nullptr);
    drain_decoder();
    // Since send errors in the loop are passed over, a wholly undecodable stream shows itself only
    // here, as a count of 0.
    if (frames_done == 0) throw ClipError("没有解出任何画面");
    encode_frame(enc.get(), nullptr, coded.get(), write_video);
    for (std::size_t i = 0; i < aac.size(); ++i)
        if (aac[i]) aac[i]->feed(nullptr, [&](AVPacket* p) { out.write(p, aac[i]->encoder()->time_base, audio_out[i]); });
    out.finish();
}

}  // namespace lt
