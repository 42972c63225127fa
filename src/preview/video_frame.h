#pragma once
// One still frame of a video file, for the preview's background: the frame showing at a given
// time, turned upright by the rotation phones store in the display matrix.
//
// Decoding goes through FFmpeg: seek to the key frame at or before the time, then decode forward
// to the last frame that starts at or before it. A damaged file ends in a VideoError with its
// reason in words, never in a crash or an endless read.

#include "render/image.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace lt {

// The file name extensions taken for videos (lower case, with the dot).
const QStringList& video_extensions();
// Whether the path's extension, in any letter case, is one of video_extensions().
bool is_video_path(const QString& path);

// Why a video gave no frame; what() is the reason in words ("文件里没有视频画面").
struct VideoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct VideoFrame {
    Image image;            // upright, opaque RGBA
    double duration = 0.0;  // seconds; 0 when the file does not tell
    double shown_at = 0.0;  // the time asked for, kept within 0..duration
};

// Frames larger than this are refused (an 8K frame is well inside).
inline constexpr std::int64_t VIDEO_MAX_PIXELS = 40'000'000;
// Packets read after the seek before giving up: a key frame every ten seconds at 60 frames a
// second is far inside, a file that never yields the frame ends here.
inline constexpr int VIDEO_MAX_PACKETS_AFTER_SEEK = 4000;

// The frame at `seconds` of the video file at path. A time past the end gives the last frame;
// a negative or unreadable time gives the first. Throws VideoError.
VideoFrame read_video_frame(const QString& path, double seconds);
// The same from a file held in memory.
VideoFrame read_video_frame(const std::uint8_t* data, std::size_t size, double seconds);

}  // namespace lt
