/*
 * Decodes the start of a spliced file to tell whether the pictures across the splice come out
 * whole. Packets of the video stream go through one decoder up to about a second past head_frames;
 * damage, a missing picture, a read error or a ClipError gives false.
 */
#include "video/codecs.h"
#include "video/media_input.h"
#include "video/render_job.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace lt {

bool splice_decodes(const QString& path, int head_frames) {
    try {
        MediaInput in = open_media_file(path);
        const int index = find_video_stream(in.fmt.get());
        if (index < 0) return false;
        const AVStream* st = in.fmt->streams[index];
        av::CodecPtr dec = open_decoder(st, true);
        // A second of copied pictures after the splice shows whether they still find their sets.
        const double fps = av_q2d(st->avg_frame_rate);
        // An unknown rate of 0/0 becomes NaN in av_q2d, fails both comparisons and gives 60; 29.97
        // gives 30.
        const int after = fps > 0 && fps < 1000 ? int(fps) + 1 : 60;
        const int wanted = head_frames + after;
        av::PacketPtr pkt(av_packet_alloc());
        av::FramePtr frame(av_frame_alloc());
        int sent = 0, received = 0;
        bool damaged = false;
        auto drain = [&] {
            for (;;) {
                const int r = avcodec_receive_frame(dec.get(), frame.get());
                if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
                if (r < 0) {
                    damaged = true;
                    return;
                }
                if (frame->decode_error_flags || (frame->flags & AV_FRAME_FLAG_CORRUPT)) damaged = true;
                ++received;
                av_frame_unref(frame.get());
            }
        };
        while (sent < wanted && !damaged) {
            const int r = av_read_frame(in.fmt.get(), pkt.get());
            if (r == AVERROR_EOF) break;
            if (r < 0) return false;
            if (pkt->stream_index == index) {
                if (avcodec_send_packet(dec.get(), pkt.get()) < 0) damaged = true;
                ++sent;
                drain();
            }
            av_packet_unref(pkt.get());
        }
        if (!damaged) {
            // The null packet flushes pictures the decoder still holds for reordering; without it
            // received would fall short of sent.
            avcodec_send_packet(dec.get(), nullptr);
            drain();
        }
        // Each video packet must yield one picture, and at least one packet past the head must
        // have been read: 50 packets with head_frames at 50 prove nothing.
        return !damaged && received == sent && sent > head_frames;
    } catch (const ClipError&) {
        return false;
    }
}

}  // namespace lt
