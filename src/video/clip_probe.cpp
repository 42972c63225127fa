/*
 * Gathers what the splice planner needs to know about a clip without decoding a picture itself.
 * Both probe_clip overloads open the input and pass it to probe, which first reads stream
 * parameters and then walks the packets. Values that would make the clip unusable throw a
 * ClipError, while doubtful rates and durations become 0, meaning unknown. The packet walk ends at
 * the end of the file, shortly after the horizon, at a read error or at a packet limit. The result
 * holds copies, so the input can be closed on return.
 */
#include "video/clip_probe.h"

#include "video/media_input.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace lt {

namespace {

// Packets read past the horizon, so the pictures shown around the splice point are known.
constexpr int kPacketsPastHorizon = 32;
// Packets read at most while probing: a file that never reaches its horizon ends here.
constexpr int kMaxProbePackets = 200000;

// Codecs without a fixed spelling here show FFmpeg's own short name in capitals.
QString codec_display_name(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_H264: return QStringLiteral("H.264");
    case AV_CODEC_ID_HEVC: return QStringLiteral("HEVC");
    case AV_CODEC_ID_VP9: return QStringLiteral("VP9");
    case AV_CODEC_ID_VP8: return QStringLiteral("VP8");
    case AV_CODEC_ID_AV1: return QStringLiteral("AV1");
    default: break;
    }
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d ? QString::fromUtf8(d->name).toUpper() : QStringLiteral("未知编码");
}

// Takes the input by value, so it stays open for the whole probe and is released on return or
// exception.
ClipInfo probe(MediaInput in, double horizon) {
    AVFormatContext* fmt = in.fmt.get();
    const int index = find_video_stream(fmt);
    if (index < 0) throw ClipError("文件里没有视频画面");
    const AVStream* st = fmt->streams[index];
    const AVCodecParameters* par = st->codecpar;
    if (par->width <= 0 || par->height <= 0) throw ClipError("画面尺寸无效");
    if (par->width > CLIP_MAX_SIDE || par->height > CLIP_MAX_SIDE) throw ClipError("画面超过 8192 像素");
    if (st->time_base.num <= 0 || st->time_base.den <= 0) throw ClipError("视频时间基无效");

    ClipInfo c;
    c.video_index = index;
    // FFmpeg has one demuxer for this family, and its name is a list that contains "mov".
    c.mp4_family = std::strstr(fmt->iformat->name, "mov") != nullptr;
    c.codec_id = par->codec_id;
    c.codec_name = codec_display_name(par->codec_id);
    c.stored_w = par->width;
    c.stored_h = par->height;
    c.transform = transform_from_display_matrix(stream_display_matrix(st));
    shown_size(c.transform, c.stored_w, c.stored_h, c.shown_w, c.shown_h);
    c.pix_fmt = par->format;
    // An unknown pixel format has no descriptor, and the defaults stay: 8 bits and not 4:2:0.
    if (const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(par->format))) {
        c.bit_depth = d->comp[0].depth;
        // A shift of 1 both ways means chroma at half width and half height.
        c.chroma_420 = d->nb_components >= 3 && d->log2_chroma_w == 1 && d->log2_chroma_h == 1 &&
                       !(d->flags & AV_PIX_FMT_FLAG_RGB);
    }
    // An unknown field order counts as progressive, because many files do not state it.
    c.interlaced = par->field_order != AV_FIELD_PROGRESSIVE && par->field_order != AV_FIELD_UNKNOWN;
    c.colorspace = par->color_space;
    c.color_range = par->color_range;
    c.color_primaries = par->color_primaries;
    c.color_trc = par->color_trc;
    c.time_base_num = st->time_base.num;
    c.time_base_den = st->time_base.den;
    // The average rate is preferred and r_frame_rate is the fallback. Anything that is not finite,
    // not positive or above 1000 ends as 0.
    const AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    c.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (!std::isfinite(c.fps) || c.fps <= 0 || c.fps > 1000) c.fps = 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) c.duration = st->duration * av_q2d(st->time_base);
    else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) c.duration = fmt->duration / double(AV_TIME_BASE);
    if (!std::isfinite(c.duration) || c.duration < 0 || c.duration > 1e7) c.duration = 0;
    if (par->codec_id == AV_CODEC_ID_H264) {
        c.avc = parse_avc_config(par->extradata, static_cast<std::size_t>(std::max(par->extradata_size, 0)));
        // Without a readable avcC the length size is unknown, so the packets are not split either
        // and picture_nal stays -1.
        if (c.avc) {
            for (const Bytes& s : c.avc->sps)
                if (const int id = parameter_set_id(s); id >= 0) c.parameter_set_ids.insert(id);
            for (const Bytes& s : c.avc->pps)
                if (const int id = parameter_set_id(s); id >= 0) c.parameter_set_ids.insert(id);
        }
    }
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* ap = fmt->streams[i]->codecpar;
        if (ap->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        // Only a clear yes counts: avformat_query_codec can also return 0 or a negative code, and
        // both leave mp4_carries false.
        const AVOutputFormat* mp4 = av_guess_format("mp4", nullptr, nullptr);
        c.audio.push_back({static_cast<int>(i), ap->codec_id,
                           mp4 && avformat_query_codec(mp4, ap->codec_id, FF_COMPLIANCE_NORMAL) == 1});
    }

    const double tb = av_q2d(st->time_base);
    const std::int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // Seconds become stream ticks: 4 s at 1/15360 is 61440. The cap keeps an unlimited horizon
    // finite and within what a double holds exactly.
    const double horizon_ticks = std::min(horizon / tb, 9e15);
    av::PacketPtr pkt(av_packet_alloc());
    if (!pkt) throw ClipError("内存不足");
    int past = -1, read = 0;
    for (;;) {
        const int r = av_read_frame(fmt, pkt.get());
        if (r == AVERROR_EOF) {
            c.read_to_end = true;
            break;
        }
        if (r < 0) {
            if (c.packets.empty()) throw ClipError("文件已损坏，读不出画面");
            // read_to_end stays false here, so the packets listed are not taken for the whole
            // clip's frame count.
            break;  // a damaged tail: what was read so far is what the plan sees
        }
        // Counts packets of every stream, so a long run of audio also reaches the limit.
        if (++read > kMaxProbePackets) break;
        if (pkt->stream_index != index) {
            av_packet_unref(pkt.get());
            continue;
        }
        VideoPacketInfo p;
        // Each timestamp stands in for the other when one is missing; with both missing the two
        // stay AV_NOPTS_VALUE.
        p.dts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
        p.pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : p.dts;
        p.key = pkt->flags & AV_PKT_FLAG_KEY;
        // Has to happen before the unref below, which releases the packet's data. Sets carried
        // inside the samples join those from the avcC.
        if (c.avc) {
            p.picture_nal = first_picture_nal_type(pkt->data, static_cast<std::size_t>(pkt->size), c.avc->length_size);
            collect_parameter_set_ids(pkt->data, static_cast<std::size_t>(pkt->size), c.avc->length_size,
                                      c.parameter_set_ids);
        }
        av_packet_unref(pkt.get());
        c.packets.push_back(p);
        // Packets come in decode order, so pictures shown before the horizon can still follow the
        // first one past it. That packet takes past from 0 to 1, and the loop ends 32 video
        // packets later.
        if (past < 0 && p.pts != AV_NOPTS_VALUE && double(p.pts - start) > horizon_ticks) past = 0;
        if (past >= 0 && ++past > kPacketsPastHorizon) break;
    }
    if (c.packets.empty()) throw ClipError("文件里没有视频画面");
    if (c.packets.front().dts == AV_NOPTS_VALUE) throw ClipError("视频时间戳缺失");
    // Best source first: the packets counted to the end, then the container's figure, then an
    // estimate. 20 s at 30 fps gives 600, but never less than the packets already seen.
    if (c.read_to_end) c.frame_count = static_cast<std::int64_t>(c.packets.size());
    else if (st->nb_frames > 0) c.frame_count = st->nb_frames;
    else c.frame_count = std::max<std::int64_t>(std::llround(c.duration * c.fps), c.packets.size());
    return c;
}

}  // namespace

ClipInfo probe_clip(const QString& path, double horizon) { return probe(open_media_file(path), horizon); }

ClipInfo probe_clip(const std::uint8_t* data, std::size_t size, double horizon) {
    return probe(open_media_memory(data, size), horizon);
}

}  // namespace lt
