/*
 * Turns source audio into AAC through one chain: decoder, resampler, sample FIFO, encoder. The
 * constructor opens the whole chain, and feed pushes one source packet through it, handing
 * finished packets to a callback. The FIFO stands in the middle because a decoded frame need not
 * hold as many samples as the encoder wants. Leftover samples and the running timestamp stay in
 * State between calls, so packets must come in stream order, with the null packet last.
 */
#include "video/aac_transcoder.h"

#include "video/clip_probe.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace lt {

struct AacTranscoder::State {
    av::CodecPtr dec, enc;
    // The resampler and the FIFO have no owning handle, so the destructor frees them, also when
    // the constructor throws halfway.
    SwrContext* swr = nullptr;
    AVAudioFifo* fifo = nullptr;
    av::FramePtr in_frame{av_frame_alloc()}, out_frame{av_frame_alloc()};
    av::PacketPtr pkt{av_packet_alloc()};
    // Start of the next encoder frame, counted in samples, which are the ticks of the encoder's
    // 1/sample_rate time base.
    std::int64_t next_pts = 0;
    ~State() {
        swr_free(&swr);
        if (fifo) av_audio_fifo_free(fifo);
    }
};

AacTranscoder::AacTranscoder(const AVStream* in) : s_(std::make_unique<State>()) {
    if (!s_->in_frame || !s_->out_frame || !s_->pkt) throw ClipError("内存不足");
    const AVCodec* dc = avcodec_find_decoder(in->codecpar->codec_id);
    const AVCodec* ec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!dc || !ec) throw ClipError("不支持的音频编码");
    s_->dec.reset(avcodec_alloc_context3(dc));
    if (!s_->dec || avcodec_parameters_to_context(s_->dec.get(), in->codecpar) < 0) throw ClipError("无法准备音频解码");
    s_->dec->pkt_timebase = in->time_base;
    if (avcodec_open2(s_->dec.get(), dc, nullptr) < 0) throw ClipError("无法打开音频解码器");
    s_->enc.reset(avcodec_alloc_context3(ec));
    if (!s_->enc) throw ClipError("内存不足");
    AVCodecContext* e = s_->enc.get();
    e->sample_rate = s_->dec->sample_rate > 0 ? s_->dec->sample_rate : 48000;
    e->sample_fmt = AV_SAMPLE_FMT_FLTP;
    if (av_channel_layout_copy(&e->ch_layout, &s_->dec->ch_layout) < 0 || e->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&e->ch_layout, 2);
    // An order without named speakers is replaced by the default layout for the same channel
    // count. The count is read first because uninit clears it.
    if (e->ch_layout.order != AV_CHANNEL_ORDER_NATIVE) {
        const int n = e->ch_layout.nb_channels;
        av_channel_layout_uninit(&e->ch_layout);
        av_channel_layout_default(&e->ch_layout, n);
    }
    // Mono gets 64000 bit/s; stereo and anything wider get 128000.
    e->bit_rate = 64000 * std::min(e->ch_layout.nb_channels, 2);
    e->time_base = AVRational{1, e->sample_rate};
    // MP4 keeps the AAC configuration in its header, so the encoder must put it in extradata; this
    // has to be set before the encoder is opened.
    e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e, ec, nullptr) < 0) throw ClipError("无法打开 AAC 编码器");
    if (swr_alloc_set_opts2(&s_->swr, &e->ch_layout, e->sample_fmt, e->sample_rate, &s_->dec->ch_layout,
                            s_->dec->sample_fmt, s_->dec->sample_rate, 0, nullptr) < 0 ||
        swr_init(s_->swr) < 0)
        throw ClipError("无法转换音频");
    // Allocated after avcodec_open2, which is what sets frame_size. The FIFO grows by itself when
    // more is written.
    s_->fifo = av_audio_fifo_alloc(e->sample_fmt, e->ch_layout.nb_channels, e->frame_size > 0 ? e->frame_size : 1024);
    if (!s_->fifo) throw ClipError("内存不足");
}

AacTranscoder::~AacTranscoder() = default;

const AVCodecContext* AacTranscoder::encoder() const { return s_->enc.get(); }

void AacTranscoder::feed(const AVPacket* pkt, const std::function<void(AVPacket*)>& take) {
    State& s = *s_;
    AVCodecContext* e = s.enc.get();
    const int frame_size = e->frame_size > 0 ? e->frame_size : 1024;
    // Sends one frame, or null to flush, and drains the encoder until it wants more input. The
    // packet is only lent to take: it is unreferenced afterwards, which does no harm if take has
    // moved the data out.
    auto encode = [&](AVFrame* f) {
        if (avcodec_send_frame(e, f) < 0) throw ClipError("音频编码失败");
        for (;;) {
            const int r = avcodec_receive_packet(e, s.pkt.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            if (r < 0) throw ClipError("音频编码失败");
            take(s.pkt.get());
            av_packet_unref(s.pkt.get());
        }
    };
    // Cuts the FIFO into encoder frames. With 2500 samples and a frame size of 1024, pour(false)
    // sends two frames at 0 and 1024 and keeps 452 samples; pour(true) sends those as a short last
    // frame at 2048.
    auto pour = [&](bool all) {
        while (av_audio_fifo_size(s.fifo) >= frame_size || (all && av_audio_fifo_size(s.fifo) > 0)) {
            const int n = std::min(frame_size, av_audio_fifo_size(s.fifo));
            // Unref also clears the fields, so size, format and layout must be set again before a
            // buffer can be allocated.
            av_frame_unref(s.out_frame.get());
            s.out_frame->nb_samples = n;
            s.out_frame->format = e->sample_fmt;
            s.out_frame->sample_rate = e->sample_rate;
            if (av_channel_layout_copy(&s.out_frame->ch_layout, &e->ch_layout) < 0 ||
                av_frame_get_buffer(s.out_frame.get(), 0) < 0)
                throw ClipError("内存不足");
            av_audio_fifo_read(s.fifo, reinterpret_cast<void**>(s.out_frame->data), n);
            s.out_frame->pts = s.next_pts;
            s.next_pts += n;
            encode(s.out_frame.get());
        }
    };
    // A damaged audio packet is skipped, as players do.
    if (avcodec_send_packet(s.dec.get(), pkt) < 0 && pkt) return;
    for (;;) {
        const int r = avcodec_receive_frame(s.dec.get(), s.in_frame.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        if (r < 0) break;
        // An upper bound on the output, so the buffer is large enough; swr_convert returns the
        // real count.
        const int room = swr_get_out_samples(s.swr, s.in_frame->nb_samples);
        if (room > 0) {
            std::uint8_t** buf = nullptr;
            if (av_samples_alloc_array_and_samples(&buf, nullptr, e->ch_layout.nb_channels, room, e->sample_fmt, 0) < 0)
                throw ClipError("内存不足");
            const int got = swr_convert(s.swr, buf, room, const_cast<const std::uint8_t**>(s.in_frame->extended_data),
                                        s.in_frame->nb_samples);
            if (got > 0) av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(buf), got);
            // Two allocations: the sample block that buf[0] points to, then the array of plane
            // pointers.
            av_freep(&buf[0]);
            av_freep(&buf);
        }
        av_frame_unref(s.in_frame.get());
        pour(false);
    }
    // The null packet has already drained the decoder above, so the FIFO now holds the last
    // samples. They must go out before the encoder is flushed, as it takes no frames after that.
    if (!pkt) {
        pour(true);
        encode(nullptr);
    }
}

}  // namespace lt
