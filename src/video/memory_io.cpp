/*
 * Serves FFmpeg's reads and seeks from a block of memory, with MemoryFile::pos as the state both
 * callbacks share.
 */
#include "video/memory_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

namespace lt {

int read_memory(void* opaque, std::uint8_t* buf, int buf_size) {
    auto* m = static_cast<MemoryFile*>(opaque);
    // Near the end the read is short: with size 10000, pos 8192 and a 4096 byte buffer it gives
    // 1808 bytes, and the next call reports the end.
    const std::int64_t n = std::min<std::int64_t>(buf_size, m->size - m->pos);
    if (n <= 0) return AVERROR_EOF;
    std::memcpy(buf, m->data + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return static_cast<int>(n);
}

std::int64_t seek_memory(void* opaque, std::int64_t offset, int whence) {
    auto* m = static_cast<MemoryFile*>(opaque);
    if (whence & AVSEEK_SIZE) return m->size;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = m->pos; break;
    case SEEK_END: base = m->size; break;
    default: return -1;
    }
    // Comparing with size - base avoids adding a huge offset first, which could overflow. Landing
    // exactly on size is allowed; the next read then reports the end.
    if (offset > m->size - base || base + offset < 0) return -1;
    m->pos = base + offset;
    return m->pos;
}

}  // namespace lt
