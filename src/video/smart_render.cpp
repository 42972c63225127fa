/*
 * Re-encodes the video packets before plan.splice with the overlay blended in, and copies the
 * later video packets and the listed audio streams without decoding them. One read loop drives it:
 * head packets pass through the decoder, the blend and the encoder into write_head_packet, and the
 * packet at the splice flushes both codecs before it is written itself. The queue of source decode
 * times ties the two parts together, as each re-encoded packet uses up one entry and the counts
 * must match. The sample description covering both parts is put in place before out.begin().
 */
#include "video/render_job.h"

#include "video/clip_output.h"
#include "video/codecs.h"
#include "video/media_input.h"

#include <algorithm>
#include <deque>
#include <limits>

extern "C" {
#include <libavutil/frame.h>
}

namespace lt {

namespace {

// The head's parameter sets listed after the source's in one sample description, so a player
// that reads only the description decodes both parts.
Bytes merged_config(const AvcConfig& source, const AVCodecContext* enc) {
    AvcConfig merged = source;
    // A negative size is raised to 0 first, since the cast to size_t would turn it into a huge
    // length.
    for (Bytes& nal : split_annex_b(enc->extradata, static_cast<std::size_t>(std::max(enc->extradata_size, 0)))) {
        // Type 7 is a sequence parameter set and type 8 a picture parameter set; other units in
        // the extradata, such as an SEI message, are left out.
        if (nal_type(nal) == 7) merged.sps.push_back(std::move(nal));
        else if (nal_type(nal) == 8) merged.pps.push_back(std::move(nal));
    }
    // Both lists must have grown. write_head_packet strips the sets from the packets, so a set
    // absent here would leave the head undecodable.
    if (merged.sps.size() == source.sps.size() || merged.pps.size() == source.pps.size())
        throw ClipError("编码器没有给出参数集");
    return write_avc_config(merged);
}

}  // namespace

void render_smart(const RenderJob& job, const SplicePlan& plan) {
    const ClipInfo& clip = job.clip;
    const BurnControl& ctl = job.control;
    OpenedSource source = job.open_source();
    MediaInput& in = source.in;
    AVStream* ist = source.video;
    av::CodecPtr& dec = source.decoder;

    X264Settings& s = source.encoder;
    s.pix_fmt = static_cast<AVPixelFormat>(clip.pix_fmt);
    s.copy_level = true;
    s.profile = x264_profile_of(ist->codecpar->profile);
    s.crf = "16";
    // With scene cuts off and an interval longer than the head, only the first head frame becomes
    // a key frame: 60 head frames give an interval of 61.
    s.gop = plan.head_frames + 1;
    s.b_frames = 0;  // a head without B-frames keeps every timestamp at or after its decode time
    // The head's sets need an id of their own, because the copied packets go on referring to the
    // source's sets by id.
    s.x264_params = QStringLiteral("sps-id=%1:scenecut=0").arg(plan.parameter_set_id);
    av::CodecPtr enc = open_x264(s);

    ClipOutput out(job.temp);
    AVStream* ost = out.add_copied(ist);
    const Bytes config = merged_config(*clip.avc, enc.get());
    av_freep(&ost->codecpar->extradata);
    // FFmpeg wants zeroed padding behind extradata; extradata_size below counts only the real
    // bytes.
    ost->codecpar->extradata = static_cast<std::uint8_t*>(av_mallocz(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!ost->codecpar->extradata) throw ClipError("内存不足");
    std::copy(config.begin(), config.end(), ost->codecpar->extradata);
    ost->codecpar->extradata_size = static_cast<int>(config.size());
    // Indexed by input stream number; a null entry means that stream's packets are dropped.
    std::vector<AVStream*> audio_out(in.fmt->nb_streams, nullptr);
    for (const AudioStreamInfo& a : clip.audio) audio_out[a.index] = out.add_copied(in.fmt->streams[a.index]);
    out.begin();

    // The head's packets take the decode times of the packets they replace, in order.
    std::deque<std::int64_t> head_dts;
    for (int i = 0; i < plan.head_frames; ++i) head_dts.push_back(clip.packets[i].dts);
    std::int64_t start = std::numeric_limits<std::int64_t>::max();
    // Packets lie in decode order, so the first need not have the lowest pts: 1024, 0, 512 gives a
    // start of 0.
    for (int i = 0; i < plan.head_frames; ++i) start = std::min(start, clip.packets[i].pts);
    const double tb = av_q2d(ist->time_base);
    const int length_size = clip.avc->length_size;

    av::PacketPtr pkt(av_packet_alloc()), coded(av_packet_alloc()), sample(av_packet_alloc());
    av::FramePtr frame(av_frame_alloc());
    if (!pkt || !coded || !sample || !frame) throw ClipError("内存不足");
    std::int64_t frames_done = 0, frames_decoded = 0;
    int head_written = 0;

    auto write_head_packet = [&](AVPacket* p) {
        if (head_dts.empty()) throw ClipError("开头的帧数与源视频不符");
        std::vector<Bytes> kept;
        // The encoder's start-code units become length-prefixed ones. Parameter sets (7, 8) are
        // already in the sample description, and access unit delimiters (9) are dropped.
        for (Bytes& nal : split_annex_b(p->data, static_cast<std::size_t>(p->size)))
            if (const int t = nal_type(nal); t != 7 && t != 8 && t != 9) kept.push_back(std::move(nal));
        // One sample description holds a single length size, so the head must use the source's to
        // match the copied packets.
        const Bytes body = join_sample(kept, length_size);
        if (av_new_packet(sample.get(), static_cast<int>(body.size())) < 0) throw ClipError("内存不足");
        std::copy(body.begin(), body.end(), sample->data);
        sample->pts = p->pts;
        sample->dts = head_dts.front();
        head_dts.pop_front();
        // Without B-frames the packets arrive in display order. Source decode times -1024, -512, 0
        // paired with pts 0, 512, 1024 pass; a pts below its decode time cannot be presented in
        // time and ends the job.
        if (sample->pts < sample->dts) throw ClipError("开头的时间戳次序不对");
        sample->flags = p->flags & AV_PKT_FLAG_KEY;
        sample->duration = 0;
        out.write(sample.get(), ist->time_base, ost);
        ++head_written;
    };
    auto drain_decoder = [&] {
        for (;;) {
            // A decoder on many threads hands over a burst of frames at once: a stop is taken
            // between frames, not only between packets.
            if (ctl.stopping()) throw ClipStopped();
            const int r = avcodec_receive_frame(dec.get(), frame.get());
            // EAGAIN means the decoder wants another packet, EOF that it has been flushed and
            // emptied; both end this round.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            if (r < 0) throw ClipError("源视频开头解码出错");
            ++frames_decoded;
            std::int64_t pts = frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = frame->pts;
            // Seconds from the earliest head pts: with a start of 0 and a time base of 1/12800,
            // pts 512 is blended at 0.04 s.
            job.blend(frame.get(), pts == AV_NOPTS_VALUE ? 0.0 : double(pts - start) * tb);
            frame->pts = pts;
            // The decoded frame still carries its source picture type, which libx264 would take as
            // a demand; clearing it leaves the choice to the encoder.
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            encode_frame(enc.get(), frame.get(), coded.get(), write_head_packet);
            av_frame_unref(frame.get());
            ctl.frames(++frames_done, clip.frame_count);
        }
    };
    // The order matters: the flushed decoder may still release frames, and these must reach the
    // encoder before it is flushed in turn.
    auto finish_head = [&] {
        if (avcodec_send_packet(dec.get(), nullptr) < 0) throw ClipError("源视频开头解码出错");
        drain_decoder();
        encode_frame(enc.get(), nullptr, coded.get(), write_head_packet);
        if (frames_decoded != plan.head_frames || head_written != plan.head_frames)
            throw ClipError("开头的帧数与源视频不符");
    };

    std::size_t video_packets = 0;
    for (;;) {
        if (ctl.stopping()) throw ClipStopped();
        const int r = av_read_frame(in.fmt.get(), pkt.get());
        if (r == AVERROR_EOF) break;
        if (r < 0) throw ClipError(QStringLiteral("读取视频出错：%1").arg(media_error_reason(r)).toStdString());
        const int si = pkt->stream_index;
        if (si == clip.video_index) {
            const std::size_t n = video_packets++;
            if (n < plan.splice) {
                // The decoder was emptied after the previous packet, so it has room for this one
                // and any error here counts as damage.
                if (avcodec_send_packet(dec.get(), pkt.get()) < 0) throw ClipError("源视频开头解码出错");
                av_packet_unref(pkt.get());
                drain_decoder();
                continue;
            }
            // Codecs may hold frames back, so the rest of the head is written out before the first
            // copied packet to keep video decode times in order.
            if (n == plan.splice) finish_head();
            out.write(pkt.get(), ist->time_base, ost);
            ctl.frames(++frames_done, clip.frame_count);
        } else if (si >= 0 && std::size_t(si) < audio_out.size() && audio_out[si]) {
            out.write(pkt.get(), in.fmt->streams[si]->time_base, audio_out[si]);
        }
        av_packet_unref(pkt.get());
    }
    // Equality fails too: with a splice at 50, only a 51st video packet triggers finish_head, and
    // without it the head would stay incomplete.
    if (video_packets <= plan.splice) throw ClipError("视频在读取期间变短了");
    out.finish();
}

}  // namespace lt
