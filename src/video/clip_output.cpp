/*
 * Wraps FFmpeg's MP4 muxer for one output file. The calls have a fixed order: construct, add the
 * streams, begin, write packets, finish. Streams are either copied from the source or described by
 * an encoder, and write converts packet timestamps to the stream's time base. Errors from opening,
 * writing and closing go through fail_write.
 */
#include "video/clip_output.h"

#include "video/clip_probe.h"
#include "video/media_input.h"

#include <QFile>

#include <cstring>

namespace lt {

// ClipWriteError is its own type so that burn_clip can tell a failed write from a failed splice
// and not retry it.
void fail_write(int code) {
    throw ClipWriteError(media_error_reason(code).toStdString());
}

// The "file:" prefix keeps FFmpeg from taking a colon in the name for a protocol.
ClipOutput::ClipOutput(const QString& path) : path_("file:" + QFile::encodeName(path)) {
    AVFormatContext* raw = nullptr;
    // The file name ends in a temporary suffix: the container is named, not guessed. The name is
    // kept for the muxer, which reads the file back to move its index to the front.
    if (avformat_alloc_output_context2(&raw, nullptr, "mp4", path_.constData()) < 0 || !raw) throw ClipError("内存不足");
    fmt_.reset(raw);
}

void ClipOutput::copy_side_data(const AVStream* in, AVStream* out) {
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 31, 102)
    // The codec parameters carry their side data along since FFmpeg 6.1.
    (void)in;
    (void)out;
#else
    for (int i = 0; i < in->nb_side_data; ++i) {
        const AVPacketSideData& sd = in->side_data[i];
        std::uint8_t* dst = av_stream_new_side_data(out, sd.type, sd.size);
        if (!dst) throw ClipError("内存不足");
        std::memcpy(dst, sd.data, sd.size);
    }
#endif
}

AVStream* ClipOutput::add_copied(const AVStream* in) {
    AVStream* out = avformat_new_stream(fmt_.get(), nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) throw ClipError("内存不足");
    out->codecpar->codec_tag = 0;  // the source container's tag may mean something else in MP4
    out->time_base = in->time_base;
    out->disposition = in->disposition;
    copy_side_data(in, out);
    return out;
}

// The encoder must already be open, since its extradata is copied here. The side data comes from
// like because the encoder's parameters do not bring the source's display matrix; like may be
// null.
AVStream* ClipOutput::add_encoded(const AVCodecContext* enc, const AVStream* like) {
    AVStream* out = avformat_new_stream(fmt_.get(), nullptr);
    if (!out || avcodec_parameters_from_context(out->codecpar, enc) < 0) throw ClipError("内存不足");
    out->time_base = enc->time_base;
    if (like) {
        out->disposition = like->disposition;
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 31, 102)
        for (int i = 0; i < like->codecpar->nb_coded_side_data; ++i) {
            const AVPacketSideData& sd = like->codecpar->coded_side_data[i];
            AVPacketSideData* dst = av_packet_side_data_new(&out->codecpar->coded_side_data,
                                                            &out->codecpar->nb_coded_side_data, sd.type, sd.size, 0);
            if (!dst) throw ClipError("内存不足");
            std::memcpy(dst->data, sd.data, sd.size);
        }
#else
        copy_side_data(like, out);
#endif
    }
    return out;
}

void ClipOutput::begin() {
    if (const int r = avio_open(&fmt_->pb, path_.constData(), AVIO_FLAG_WRITE); r < 0) fail_write(r);
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "movflags", "+faststart", 0);
    const int r = avformat_write_header(fmt_.get(), &opts);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&opts);
    if (r < 0) fail_write(r);
}

void ClipOutput::write(AVPacket* pkt, AVRational from, const AVStream* out) {
    // The muxer may change a stream's time base when the header is written, so out->time_base is
    // read here for each packet and not remembered from before begin.
    av_packet_rescale_ts(pkt, from, out->time_base);
    pkt->stream_index = out->index;
    // The byte position belonged to the source file and means nothing in this one.
    pkt->pos = -1;
    if (const int r = av_interleaved_write_frame(fmt_.get(), pkt); r < 0) fail_write(r);
    // Output is buffered, so an I/O error can show up in pb without the muxer call reporting it.
    if (fmt_->pb && fmt_->pb->error < 0) fail_write(fmt_->pb->error);
}

void ClipOutput::finish() {
    if (const int r = av_write_trailer(fmt_.get()); r < 0) fail_write(r);
    if (fmt_->pb->error < 0) fail_write(fmt_->pb->error);
    // Closing flushes the last buffer and can still fail, for example on a full disk, so its
    // result counts too. It also nulls pb, which keeps the handle's deleter from closing it again.
    if (const int r = avio_closep(&fmt_->pb); r < 0) fail_write(r);
}

}  // namespace lt
