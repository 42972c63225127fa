#include "render/font_stream.h"

#include "common/io_errors.h"
#include "render/render_error.h"

#include <QFile>

#include <ft2build.h>
#include FT_SYSTEM_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace lt {

std::string font_load_failure(const FontLocation& where, const QString& reason) {
    if (reason.isEmpty()) return QStringLiteral("无法加载字体：%1").arg(where.path).toStdString();
    return QStringLiteral("无法加载字体：%1（%2）").arg(where.path, reason).toStdString();
}

FontStream::FontStream(const FontLocation& where) {
    if (const auto kind = non_regular_kind(where.path))
        throw RenderError(font_load_failure(where, QStringLiteral("%1，不是普通文件").arg(*kind)));
    // Opened without blocking and checked again on the open file, so a path swapped for a pipe
    // in the meantime cannot hang the caller.
    fd_ = ::open(QFile::encodeName(where.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw RenderError(font_load_failure(where, io_error_reason(errno)));
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size >= (off_t{1} << 31)) {
        ::close(fd_);
        throw RenderError(font_load_failure(where));
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    mtime_ = st.st_mtim;
    if (st.st_mtim.tv_sec < std::time(nullptr) - SETTLED_SECONDS)
        state_ = "m" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " c" +
                 std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec) + " s" + std::to_string(st.st_size) +
                 " i" + std::to_string(st.st_ino) + " d" + std::to_string(st.st_dev);
    blocks_.resize((size_ + BLOCK - 1) / BLOCK);
    stream_ = std::make_unique<FT_StreamRec>();
    stream_->base = nullptr;  // no bytes in memory: every access goes through read
    stream_->size = static_cast<unsigned long>(size_);
    stream_->pos = 0;
    stream_->descriptor.pointer = this;
    stream_->read = &FontStream::read;
    stream_->close = nullptr;  // the descriptor is ours to close
}

FontStream::~FontStream() { ::close(fd_); }

bool FontStream::take_refusal() { return std::exchange(refused_, false); }

bool FontStream::unchanged() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == size_ && st.st_mtim.tv_sec == mtime_.tv_sec &&
           st.st_mtim.tv_nsec == mtime_.tv_nsec;
}

unsigned long FontStream::read(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    return static_cast<FontStream*>(stream->descriptor.pointer)->read_at(offset, buffer, count);
}

// All of [offset, offset + count) from the file, true only when the file still is as it was
// opened after the read, so that no byte of a rewritten file passes for one of the font.
bool FontStream::read_whole(std::uint64_t offset, unsigned char* buffer, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd_, buffer + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    read_bytes_ += got;
    if (got == count && unchanged()) return true;
    refused_ = true;
    return false;
}

unsigned long FontStream::read_at(unsigned long offset, unsigned char* buffer, unsigned long count) {
    // A count of 0 asks whether the position exists (FreeType's seek): non-zero means no.
    if (count == 0) return offset > size_ ? 1 : 0;
    if (offset >= size_) return 0;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    if (want > LARGEST_KEPT_READ) return read_whole(offset, buffer, want) ? want : 0;
    std::size_t done = 0;
    while (done < want) {
        const std::uint64_t at = offset + done;
        const std::size_t k = static_cast<std::size_t>(at / BLOCK);
        const std::uint64_t start = std::uint64_t{k} * BLOCK;
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK, size_ - start));
        if (!blocks_[k]) {
            auto block = std::make_unique_for_overwrite<unsigned char[]>(length);
            if (!read_whole(start, block.get(), length)) return 0;
            blocks_[k] = std::move(block);
        }
        const std::size_t from = static_cast<std::size_t>(at - start);
        const std::size_t n = std::min(want - done, length - from);
        std::memcpy(buffer + done, blocks_[k].get() + from, n);
        done += n;
    }
    return want;
}

}  // namespace lt
