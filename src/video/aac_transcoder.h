#pragma once
// Audio that MP4 cannot carry as it is (Vorbis, PCM), decoded and encoded as AAC.

#include "video/av_handles.h"

#include <functional>
#include <memory>

namespace lt {

class AacTranscoder {
public:
    // in: the source's audio stream. Throws ClipError.
    explicit AacTranscoder(const AVStream* in);
    ~AacTranscoder();
    AacTranscoder(const AacTranscoder&) = delete;
    AacTranscoder& operator=(const AacTranscoder&) = delete;

    const AVCodecContext* encoder() const;
    // Feeds a source packet (nullptr at the end); every AAC packet made goes to take, its
    // timestamps in the encoder's time base.
    void feed(const AVPacket* pkt, const std::function<void(AVPacket*)>& take);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace lt
