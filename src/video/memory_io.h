#pragma once
// A clip held in memory as FFmpeg's reader sees a file: reads and seeks over the bytes, never
// past them. Used with avio_alloc_context by the clip probe and the preview's frame reader.

#include <cstdint>

namespace lt {

struct MemoryFile {
    const std::uint8_t* data;
    std::int64_t size;
    std::int64_t pos = 0;
};

// The read and seek callbacks of avio_alloc_context; opaque is the MemoryFile.
int read_memory(void* opaque, std::uint8_t* buf, int buf_size);
std::int64_t seek_memory(void* opaque, std::int64_t offset, int whence);

}  // namespace lt
