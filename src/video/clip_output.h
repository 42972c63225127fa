#pragma once
// The MP4 file a clip is written into: streams copied from the source or fed by an encoder,
// the source's stream side data (the display matrix) kept, the index moved to the front when
// the file is finished. Write failures end in a ClipError naming the reason.

#include "video/av_handles.h"

#include <QString>

namespace lt {

class ClipOutput {
public:
    explicit ClipOutput(const QString& path);

    // A stream whose packets are copied unchanged from `in`.
    AVStream* add_copied(const AVStream* in);
    // A stream fed by `enc`, carrying `like`'s side data.
    AVStream* add_encoded(const AVCodecContext* enc, const AVStream* like);

    void begin();
    // Writes the packet (timestamps in `from`), taking its data.
    void write(AVPacket* pkt, AVRational from, const AVStream* out);
    void finish();

    AVFormatContext* context() const { return fmt_.get(); }

private:
    void copy_side_data(const AVStream* in, AVStream* out);
    QByteArray path_;
    av::OutputPtr fmt_;
};

[[noreturn]] void fail_write(int code);

}  // namespace lt
