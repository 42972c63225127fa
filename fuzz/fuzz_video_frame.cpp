// Video files behind the preview: probing the container and decoding the frame at half a
// second, from damaged and made-up files. Any outcome but a frame or a VideoError is a bug, and
// so is a frame of no size.
#include "preview/video_frame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const lt::VideoFrame frame = lt::read_video_frame(data, size, 0.5);
        if (frame.image.empty() || frame.shown_at < 0 || (frame.duration > 0 && frame.shown_at > frame.duration))
            std::abort();
    } catch (const lt::VideoError&) {
    }
    return 0;
}
