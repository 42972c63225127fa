#include "render/png_writer.h"

#include "render/deflate_zeros.h"
#include "render/layer_rows.h"
#include "render/vector_state.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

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

// A zlib stream: igzip at level 1 deflates the pixels, and runs of zero bytes are written as
// ready-made blocks between its pieces. igzip flushes fully before each run (byte-aligned, with
// its history dropped, since the run is not in it) and the Adler-32 is kept here over both.
// Input is buffered, so bytes may come in pieces as small as a row's filter byte.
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
        stream_->gzip_flag = IGZIP_DEFLATE;
        out_.reserve(std::max(expected_output, kMinOutputRoom));
        out_.append("\x78\x01", 2);  // deflate with a 32 KiB window, fastest level
    }

    void write(const std::uint8_t* data, std::size_t length) {
        adler_ = isal_adler32(adler_, data, length);
        clear_upper_vector_state();
        while (length > 0) {
            const std::size_t take = std::min(length, kStagingBytes - staged_);
            std::memcpy(staging_.get() + staged_, data, take);
            staged_ += take;
            data += take;
            length -= take;
            if (staged_ == kStagingBytes) deflate_staged(NO_FLUSH);
        }
    }

    // Room for `length` bytes in a row at the end of the buffered input, or null when they would
    // not fit before the next call to igzip; written there, they are taken with wrote().
    std::uint8_t* room(std::size_t length) {
        return staged_ + length <= kStagingBytes ? staging_.get() + staged_ : nullptr;
    }
    // Bytes [from, to) of those may be other than zero; the rest are zero, which the checksum
    // takes by arithmetic rather than by reading them.
    void wrote(std::size_t length, std::size_t from, std::size_t to) {
        const std::uint8_t* at = staging_.get() + staged_;
        adler_ = adler32_zeros(adler_, from);
        adler_ = isal_adler32(adler_, at + from, to - from);
        clear_upper_vector_state();
        adler_ = adler32_zeros(adler_, length - to);
        staged_ += length;
        if (staged_ == kStagingBytes) deflate_staged(NO_FLUSH);
    }

    void write_zeros(std::uint64_t count) {
        if (count == 0) return;
        if (pending_ || staged_ > 0) deflate_staged(FULL_FLUSH);
        append_deflated_zeros(out_, count);
        adler_ = adler32_zeros(adler_, count);
    }

    QByteArray finish() {
        deflate_staged(NO_FLUSH, true);
        append_be32(out_, adler_);
        return std::move(out_);
    }

private:
    void deflate_staged(std::uint16_t flush, bool last = false) {
        isal_zstream& s = *stream_;
        s.next_in = staging_.get();
        s.avail_in = static_cast<std::uint32_t>(staged_);
        s.end_of_stream = last ? 1 : 0;
        s.flush = flush;
        for (;;) {
            const qsizetype written = out_.size();
            const qsizetype room = std::clamp(written / 2, kMinOutputRoom, qsizetype{1} << 30);
            out_.resize(written + room);
            auto* begin = reinterpret_cast<std::uint8_t*>(out_.data()) + written;
            s.next_out = begin;
            s.avail_out = static_cast<std::uint32_t>(room);
            const int result = isal_deflate(&s);
            out_.truncate(written + (s.next_out - begin));
            if (result != COMP_OK) fail();
            const bool done = last                  ? s.internal_state.state == ZSTATE_END
                              : flush == NO_FLUSH ? s.avail_in == 0
                                                  : s.avail_in == 0 && s.internal_state.state == ZSTATE_NEW_HDR;
            if (done) break;
        }
        // The next rows are put together by the program's own loops.
        clear_upper_vector_state();
        pending_ = flush == NO_FLUSH && (pending_ || staged_ > 0);
        staged_ = 0;
    }

    std::unique_ptr<isal_zstream> stream_;
    std::unique_ptr<std::uint8_t[]> level_buf_;
    std::unique_ptr<std::uint8_t[]> staging_;
    std::size_t staged_ = 0;
    bool pending_ = false;  // igzip holds input since its last flush
    std::uint32_t adler_ = 1;
    QByteArray out_;
};

// Rows that may hold ink are read; the others are known to be transparent. A run of transparent
// rows this long or longer is written as zeros directly; shorter ones go through igzip, where a
// block of its own would cost more than it saves.
constexpr int kMinBlankRun = 8;

// The rows of a picture as the encoder reads them: whether row y may hold ink (a row that may
// not is never asked about), whether it does hold a byte other than zero, and its bytes, written
// where the encoder asks: straight into igzip's input, without a copy on the way.
struct RowSource {
    int width = 0, height = 0;
    std::function<bool(int)> may_hold_ink;
    std::function<bool(int)> inked;
    // Writes row y and returns the bytes of it that may be other than zero, [first, second).
    std::function<std::pair<std::size_t, std::size_t>(int, std::uint8_t*)> put_row;
};

QByteArray encode_rows(const RowSource& rows) {
    if (rows.width <= 0 || rows.height <= 0) throw std::runtime_error("PNG 编码失败：图像为空");
    const std::size_t stride = static_cast<std::size_t>(rows.width) * 4;
    const std::vector<std::uint8_t> blank(stride, 0);
    std::vector<std::uint8_t> split_row;  // a row that ends one piece of igzip's input and begins the next
    auto transparent = [&](int y) { return !rows.may_hold_ink(y) || !rows.inked(y); };

    // Overlays are mostly transparent runs, which igzip's fastest level turns into long matches
    // by itself; row filters (Sub, Up, Paeth or a choice per row) only made our overlays larger
    // and the encoding slower. With no filter a transparent row is all zero bytes.
    ZlibDeflater deflater(static_cast<qsizetype>(stride * static_cast<std::size_t>(rows.height) / 16));
    for (int y = 0; y < rows.height;) {
        int run = 0;
        while (y + run < rows.height && transparent(y + run)) ++run;
        if (run >= kMinBlankRun) {
            deflater.write_zeros(static_cast<std::uint64_t>(run) * (stride + 1));
            y += run;
            continue;
        }
        // The short run, and the row that ended it, which holds ink: the last row read.
        for (const int end = std::min(y + run, rows.height); y < end; ++y) {
            deflater.write(&kFilterNone, 1);
            deflater.write(blank.data(), stride);
        }
        if (y < rows.height) {
            deflater.write(&kFilterNone, 1);
            if (std::uint8_t* at = deflater.room(stride)) {
                const auto [from, to] = rows.put_row(y, at);
                deflater.wrote(stride, from, to);
            } else {
                split_row.resize(stride);
                rows.put_row(y, split_row.data());
                deflater.write(split_row.data(), stride);
            }
            ++y;
        }
    }
    const QByteArray z = deflater.finish();

    QByteArray png;
    png.reserve(64 + z.size() + (z.size() / kMaxChunkData + 1) * 12);
    png.append(kSignature, 8);
    char ihdr[13];
    const auto be32_at = [&](int at, std::uint32_t v) {
        ihdr[at] = char(v >> 24), ihdr[at + 1] = char(v >> 16), ihdr[at + 2] = char(v >> 8), ihdr[at + 3] = char(v);
    };
    be32_at(0, static_cast<std::uint32_t>(rows.width));
    be32_at(4, static_cast<std::uint32_t>(rows.height));
    ihdr[8] = kBitDepth;
    ihdr[9] = kColourTypeRgba;
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // the one filter method
    ihdr[12] = 0;  // not interlaced
    append_chunk(png, "IHDR", ihdr, 13);
    for (qsizetype at = 0; at < z.size(); at += kMaxChunkData)
        append_chunk(png, "IDAT", z.constData() + at, std::min(kMaxChunkData, z.size() - at));
    append_chunk(png, "IEND", nullptr, 0);
    clear_upper_vector_state();  // after the chunks' checksums: the caller's next title is drawn on this thread
    return png;
}

RowSource image_rows(const Image& image, std::function<bool(int)> may_hold_ink) {
    auto blank = std::make_shared<const std::vector<std::uint8_t>>(image.stride(), 0);
    return {image.width(), image.height(), std::move(may_hold_ink),
            [&image, blank](int y) { return std::memcmp(image.row(y), blank->data(), image.stride()) != 0; },
            [&image](int y, std::uint8_t* dst) {
                std::memcpy(dst, image.row(y), image.stride());
                return std::pair<std::size_t, std::size_t>(0, image.stride());
            }};
}

}  // namespace

QByteArray encode_png(const Image& image) {
    return encode_rows(image_rows(image, [](int) { return true; }));
}

QByteArray encode_png(const Image& image, std::initializer_list<PixelRect> inked) {
    std::vector<bool> rows(static_cast<std::size_t>(image.height()), false);
    for (const PixelRect& r : inked) {
        const PixelRect on = r.intersected({0, 0, image.width(), image.height()});
        for (int y = on.y0; y < on.y1; ++y) rows[static_cast<std::size_t>(y)] = true;
    }
    return encode_rows(image_rows(image, [&rows](int y) { return bool(rows[static_cast<std::size_t>(y)]); }));
}

QByteArray encode_png(int width, int height, const std::vector<Layer>& layers) {
    const LayerRows canvas(width, height, layers);
    return encode_rows({width, height, [&canvas](int y) { return canvas.covered(y); },
                        [&canvas](int y) { return canvas.inked(y); },
                        [&canvas](int y, std::uint8_t* dst) { return canvas.put_row(y, dst); }});
}

}  // namespace lt
