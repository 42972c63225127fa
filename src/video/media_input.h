#pragma once
// Opening a clip for reading: local files or memory only, through the containers of the
// accepted extensions, so a playlist named .mp4 cannot make the reader open other files.

#include "video/av_handles.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lt {

struct MediaInput {
    std::shared_ptr<void> io;  // the reader behind a file in memory; freed after fmt
    av::InputPtr fmt;
};

// Opens and reads the stream information. Throws ClipError.
MediaInput open_media_file(const QString& path);
MediaInput open_media_memory(const std::uint8_t* data, std::size_t size);

// The stream of moving pictures (cover art beside audio does not count); -1 without one.
int find_video_stream(const AVFormatContext* fmt);

// An FFmpeg error code as a reason in words.
QString media_error_reason(int code);

}  // namespace lt
