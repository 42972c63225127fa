#include "render/png_writer.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace lt {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kBitDepth = 8;
constexpr int kColourTypeRgba = 6;
constexpr std::uint8_t kFilterNone = 0;

// PNG allows chunks of up to 2^31 - 1 bytes; real overlays fit one IDAT many times over.
constexpr qsizetype kMaxChunkData = qsizetype{1} << 30;

// Rows are gathered here before igzip sees them: big enough that each call has plenty to work
// on, small enough to stay in the core's own cache.
constexpr std::size_t kStagingBytes = 256 * 1024;
// igzip is never asked to write into less room than this.
constexpr qsizetype kMinOutputRoom = 64 * 1024;

[[noreturn]] void fail() { throw std::runtime_error("PNG 编码失败"); }

void append_be32(QByteArray& out, std::uint32_t v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

// Length, type, data, then the CRC-32 of type and data.
void append_chunk(QByteArray& out, const char (&type)[5], const char* data, qsizetype length) {
    append_be32(out, static_cast<std::uint32_t>(length));
    const qsizetype crc_from = out.size();
    out.append(type, 4);
    out.append(data, length);
    const auto* crc_bytes = reinterpret_cast<const unsigned char*>(out.constData() + crc_from);
    append_be32(out, crc32_gzip_refl(0, crc_bytes, static_cast<std::uint64_t>(length) + 4));
}

// A zlib stream deflated by igzip at level 1. Input is buffered, so bytes may come in pieces
// as small as a row's filter byte.
class ZlibDeflater {
public:
    explicit ZlibDeflater(qsizetype expected_output)
        : stream_(std::make_unique<isal_zstream>()),
          level_buf_(std::make_unique_for_overwrite<std::uint8_t[]>(ISAL_DEF_LVL1_DEFAULT)),
          staging_(std::make_unique_for_overwrite<std::uint8_t[]>(kStagingBytes)) {
        isal_deflate_init(stream_.get());
        stream_->level = 1;
        stream_->level_buf = level_buf_.get();
        stream_->level_buf_size = ISAL_DEF_LVL1_DEFAULT;
        stream_->gzip_flag = IGZIP_ZLIB;
        stream_->flush = NO_FLUSH;
        out_.resize(std::max(expected_output, kMinOutputRoom));
    }

    void write(const std::uint8_t* data, std::size_t length) {
        while (length > 0) {
            const std::size_t take = std::min(length, kStagingBytes - staged_);
            std::memcpy(staging_.get() + staged_, data, take);
            staged_ += take;
            data += take;
            length -= take;
            if (staged_ == kStagingBytes) deflate_staged(false);
        }
    }

    QByteArray finish() {
        deflate_staged(true);
        out_.truncate(written_);
        return std::move(out_);
    }

private:
    void deflate_staged(bool last) {
        isal_zstream& s = *stream_;
        s.next_in = staging_.get();
        s.avail_in = static_cast<std::uint32_t>(staged_);
        s.end_of_stream = last ? 1 : 0;
        for (;;) {
            if (out_.size() - written_ < kMinOutputRoom) out_.resize(out_.size() * 2);
            const qsizetype room = std::min<qsizetype>(out_.size() - written_, qsizetype{1} << 30);
            auto* begin = reinterpret_cast<std::uint8_t*>(out_.data()) + written_;
            s.next_out = begin;
            s.avail_out = static_cast<std::uint32_t>(room);
            if (isal_deflate(&s) != COMP_OK) fail();
            written_ += s.next_out - begin;
            const bool done = last ? s.internal_state.state == ZSTATE_END : s.avail_in == 0;
            if (done) break;
        }
        staged_ = 0;
    }

    std::unique_ptr<isal_zstream> stream_;
    std::unique_ptr<std::uint8_t[]> level_buf_;
    std::unique_ptr<std::uint8_t[]> staging_;
    std::size_t staged_ = 0;
    QByteArray out_;
    qsizetype written_ = 0;
};

}  // namespace

QByteArray encode_png(const Image& image) {
    if (image.empty()) throw std::runtime_error("PNG 编码失败：图像为空");

    // Overlays are mostly transparent runs, which igzip's fastest level turns into long matches
    // by itself; row filters (Sub, Up, Paeth or a choice per row) only made our overlays larger
    // and the encoding slower.
    ZlibDeflater deflater(static_cast<qsizetype>(image.byte_size() / 16));
    for (int y = 0; y < image.height(); ++y) {
        deflater.write(&kFilterNone, 1);
        deflater.write(image.row(y), image.stride());
    }
    const QByteArray z = deflater.finish();

    QByteArray png;
    png.reserve(64 + z.size() + (z.size() / kMaxChunkData + 1) * 12);
    png.append(kSignature, 8);
    char ihdr[13];
    const auto be32_at = [&](int at, std::uint32_t v) {
        ihdr[at] = char(v >> 24), ihdr[at + 1] = char(v >> 16), ihdr[at + 2] = char(v >> 8), ihdr[at + 3] = char(v);
    };
    be32_at(0, static_cast<std::uint32_t>(image.width()));
    be32_at(4, static_cast<std::uint32_t>(image.height()));
    ihdr[8] = kBitDepth;
    ihdr[9] = kColourTypeRgba;
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // the one filter method
    ihdr[12] = 0;  // not interlaced
    append_chunk(png, "IHDR", ihdr, 13);
    for (qsizetype at = 0; at < z.size(); at += kMaxChunkData)
        append_chunk(png, "IDAT", z.constData() + at, std::min(kMaxChunkData, z.size() - at));
    append_chunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace lt
