/*
 * Checks encode_png from both sides: the raw bytes of the file, and the picture that decoders get
 * from it. The byte tests split the file into chunks, join the IDAT data and inflate it with zlib;
 * the others hand the file to Qt, libpng or the pngcheck program. Several tests run over one
 * shared list of samples, from real overlays to a single pixel and noise. The decoding helpers
 * return an empty Image on failure, so a broken file shows up as a plain mismatch.
 */
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "render/png_writer.h"
#include "settings/form_init.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace lt;

namespace {

// PNG stores its integers with the high byte first. The bytes go through uint8_t because char may
// be signed, and 0x89 would otherwise widen with its upper bits set.
std::uint32_t be32(const QByteArray& b, qsizetype at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

struct Chunk {
    QByteArray type;
    QByteArray data;
    std::uint32_t stored_crc;
};

// The first chunk starts after the 8 signature bytes, and length, type and CRC add 12 bytes to the
// data: a header with 13 data bytes takes 25, so the next chunk starts at 33. The checksum is kept
// as stored, for a test to compare.
std::vector<Chunk> chunks_of(const QByteArray& png) {
    std::vector<Chunk> out;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const std::uint32_t len = be32(png, at);
        out.push_back({png.mid(at + 4, 4), png.mid(at + 8, len), be32(png, at + 8 + len)});
        at += 12 + len;
    }
    return out;
}

// The concatenated IDAT payload of a PNG file.
QByteArray idat(const QByteArray& png) {
    QByteArray out;
    // One zlib stream may be spread over several IDAT chunks, cut at any byte, so the pieces are
    // joined in file order before inflating.
    for (const Chunk& c : chunks_of(png))
        if (c.type == "IDAT") out += c.data;
    return out;
}

Image from_qt(const QByteArray& png) {
    const QImage back = QImage::fromData(png, "PNG");
    if (back.isNull()) return {};
    return Image::from_qimage(back.convertToFormat(QImage::Format_RGBA8888));
}

Image from_libpng(const QByteArray& png) {
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&read, png.constData(), static_cast<std::size_t>(png.size()))) return {};
    // The begin call reads the header and fills in size and format, so the wanted format has to be
    // set after it. The row stride is counted in components, which are one byte each here.
    read.format = PNG_FORMAT_RGBA;
    Image out(static_cast<int>(read.width), static_cast<int>(read.height));
    if (!png_image_finish_read(&read, nullptr, out.data(), static_cast<png_int_32>(out.stride()), nullptr)) {
        png_image_free(&read);
        return {};
    }
    return out;
}

Image compose(const std::function<void(FormValues&)>& change, const QString& main, const QString& sub) {
    FormValues form = default_form_values();
    change(form);
    return _compose_overlay(form, main, sub).image;
}

void put(Image& img, int x, int y, Rgba c) {
    std::uint8_t* p = img.row(y) + 4 * x;
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

struct Sample {
    std::string name;
    std::function<Image()> make;
};

// Overlays as the program writes them, and the extremes: one inked pixel, no ink at all, a
// picture of one pixel, and noise that deflate cannot shrink.
const std::vector<Sample>& overlays() {
    // The list is built on the first call and shared afterwards, so the returned reference stays
    // valid between tests. The pictures themselves are made anew whenever a test calls make.
    static const std::vector<Sample> cases = {
        {"default title", [] { return compose([](FormValues&) {}, QStringLiteral("第001集"), QStringLiteral("旧梦重温")); }},
        {"horizontal, no bottom bar, odd canvas",
         [] {
             return compose(
                 [](FormValues& f) {
                     f.set_text(QStringLiteral("var_main_layout"), QStringLiteral("横排"));
                     f.set_text(QStringLiteral("var_draw_bottom"), QStringLiteral("0"));
                     f.set_text(QStringLiteral("var_w"), QStringLiteral("721"));
                     f.set_text(QStringLiteral("var_h"), QStringLiteral("403"));
                 },
                 QStringLiteral("山河 故人"), QString());
         }},
        {"one inked pixel",
         [] {
             Image img(1080, 1920);
             put(img, 1079, 1919, {200, 30, 40, 77});
             return img;
         }},
        {"fully transparent", [] { return Image(1080, 1920); }},
        {"transparent runs of every length around inked rows",
         [] {
             // Runs shorter and longer than the encoder writes as plain zeros, at both ends too.
             Image img(300, 120);
             int y = 0;
             // Each round leaves run blank rows and inks the next one, so ink lands on rows 0, 2,
             // 5, 9 and so on up to 119, the last row. Alpha 1 + run is at least 1, so an inked
             // row is never fully transparent.
             for (int run = 0; y + run < img.height(); ++run) {
                 y += run;
                 if (y < img.height()) put(img, (y * 37) % 300, y, {9, 8, 7, std::uint8_t(1 + run)});
                 ++y;
             }
             return img;
         }},
        {"one pixel picture",
         [] {
             Image img(1, 1);
             put(img, 0, 0, {1, 2, 3, 4});
             return img;
         }},
        {"noise",
         [] {
             Image img(600, 500);
             // The fixed seed gives the same noise on each call, so a failure can be repeated.
             QRandomGenerator rng(11);
             for (std::size_t i = 0; i < img.byte_size(); ++i) img.data()[i] = std::uint8_t(rng.bounded(256));
             return img;
         }},
    };
    return cases;
}

}  // namespace

TEST(EncodePng, RgbaEightBitUnfilteredAtTheFastestLevelAndReadsBack) {
    Image img(37, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            std::uint8_t* p = img.row(y) + 4 * x;
            p[0] = std::uint8_t(x * 7), p[1] = std::uint8_t(y * 50), p[2] = 200, p[3] = std::uint8_t(x * 3 + y);
        }
    const QByteArray png = encode_png(img);
    ASSERT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // Eight signature bytes and four length bytes come first, which puts the type at 12 and the
    // header's fields from 16 on: width, height, then bit depth at 24 and colour type at 25.
    ASSERT_EQ(png.mid(12, 4), "IHDR");
    EXPECT_EQ(be32(png, 16), 37u);
    EXPECT_EQ(be32(png, 20), 5u);
    EXPECT_EQ(std::uint8_t(png[24]), 8);  // bit depth
    EXPECT_EQ(std::uint8_t(png[25]), 6);  // RGBA

    const QByteArray z = idat(png);
    ASSERT_GE(z.size(), 2);
    // The two highest bits of the second zlib header byte record the compression level.
    EXPECT_EQ((std::uint8_t(z[1]) >> 6), 0);  // zlib header: fastest compression
    std::vector<unsigned char> raw(5 * (1 + 37 * 4));
    uLongf raw_len = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef*>(z.constData()), z.size()), Z_OK);
    ASSERT_EQ(raw_len, raw.size());
    // A row is 149 bytes, one filter byte and 37 * 4 of pixels, so the filter bytes sit at 0, 149,
    // 298 and so on.
    for (int y = 0; y < 5; ++y) EXPECT_EQ(raw[y * (1 + 37 * 4)], 0) << "row " << y << " has a filter";

    const QImage back = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(back.size(), QSize(37, 5));
    EXPECT_EQ(Image::from_qimage(back), img);
}

TEST(EncodePng, RowsOutsideTheInkedRectanglesAreWrittenTransparentWithoutBeingRead) {
    FormValues form = default_form_values();
    const Overlay overlay = _compose_overlay(form, QStringLiteral("第001集"), QStringLiteral("旧梦重温"));
    const QByteArray png = encode_png(overlay.image, {overlay.main_reach, overlay.bottom_reach});
    EXPECT_EQ(from_libpng(png), overlay.image);
    EXPECT_EQ(from_qt(png), overlay.image);

    // Whatever lies outside the rectangles is taken to be transparent, never looked at.
    Image junk(64, 40);
    for (std::size_t i = 0; i < junk.byte_size(); ++i) junk.data()[i] = std::uint8_t(i * 13 + 5);
    Image expected(64, 40);
    // Rows are taken whole: the first rectangle passed below spans columns 3 to 8, yet all 64
    // pixels of rows 10 to 19 are expected, since its columns do not limit what is written.
    for (int y = 10; y < 20; ++y) std::memcpy(expected.row(y), junk.row(y), junk.stride());
    for (int y = 35; y < 40; ++y) std::memcpy(expected.row(y), junk.row(y), junk.stride());
    // The empty rectangle adds no rows, and the last one reaches down to 90 but is cut at the
    // picture's 40 rows.
    const QByteArray partial = encode_png(junk, {{3, 10, 9, 20}, {}, {0, 35, 64, 90}});
    EXPECT_EQ(from_qt(partial), expected);
    EXPECT_EQ(from_libpng(partial), expected);
}

// Naming only the rows that may hold ink, or every row, gives the same file.
TEST(EncodePng, APictureGivesTheSameBytesWhicheverRowsItsCallerSaysMayHoldInk) {
    const Overlay overlay = _compose_overlay(default_form_values(), QStringLiteral("第001集"), QStringLiteral("旧梦重温"));
    EXPECT_TRUE(encode_png(overlay.image, {overlay.main_reach, overlay.bottom_reach}) == encode_png(overlay.image));
}

TEST(EncodePng, AnEmptyImageCannotBeEncoded) {
    EXPECT_THROW(encode_png(Image()), std::runtime_error);
}

TEST(EncodePng, ChunksAreHeaderDataEndWithTheirCrcs) {
    for (const Sample& o : overlays()) {
        SCOPED_TRACE(o.name);
        const Image img = o.make();
        const QByteArray png = encode_png(img);
        const std::vector<Chunk> chunks = chunks_of(png);
        ASSERT_GE(chunks.size(), 3u);
        EXPECT_EQ(chunks.front().type, "IHDR");
        EXPECT_EQ(chunks.front().data.size(), 13);
        EXPECT_EQ(chunks.back().type, "IEND");
        EXPECT_TRUE(chunks.back().data.isEmpty());
        for (std::size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].type, "IDAT");
        qsizetype total = 8;
        for (const Chunk& c : chunks) {
            // A chunk's CRC covers its type and data but not its length.
            const QByteArray covered = c.type + c.data;
            const auto crc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(covered.constData()), static_cast<uInt>(covered.size())));
            EXPECT_EQ(c.stored_crc, crc) << c.type.constData();
            total += 12 + c.data.size();
        }
        EXPECT_EQ(total, png.size());  // nothing after IEND

        // The rows inflate back to exactly the picture, each behind filter byte 0.
        const QByteArray z = idat(png);
        const std::size_t row_bytes = 1 + img.stride();
        // The spare byte lets a stream that is one byte too long inflate and show up in raw_len,
        // while a still longer one fails with a buffer error.
        std::vector<unsigned char> raw(row_bytes * img.height() + 1);
        uLongf raw_len = raw.size();
        ASSERT_EQ(uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef*>(z.constData()), z.size()), Z_OK);
        ASSERT_EQ(raw_len, row_bytes * img.height());
        for (int y = 0; y < img.height(); ++y) {
            ASSERT_EQ(raw[y * row_bytes], 0) << "row " << y;
            ASSERT_EQ(std::memcmp(&raw[y * row_bytes + 1], img.row(y), img.stride()), 0) << "row " << y;
        }
    }
}

TEST(EncodePng, QtAndLibpngDecodeTheSamePixels) {
    for (const Sample& o : overlays()) {
        SCOPED_TRACE(o.name);
        const Image img = o.make();
        const QByteArray png = encode_png(img);
        EXPECT_EQ(from_qt(png), img);
        EXPECT_EQ(from_libpng(png), img);
    }
}

TEST(EncodePng, PngcheckFindsNoFault) {
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (pngcheck.isEmpty()) GTEST_SKIP() << "pngcheck is not installed";
    QTemporaryDir dir;
    QStringList files;
    int i = 0;
    for (const Sample& o : overlays()) {
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(i++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file object goes out of scope at the end of each round, which flushes and closes it
        // before pngcheck is started.
        f.write(encode_png(o.make()));
        files << path;
    }
    QProcess check;
    check.start(pngcheck, files);
    ASSERT_TRUE(check.waitForFinished(60000));
    const QString report = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << report.toStdString();
    // The exit code speaks for the run as a whole; counting the OK lines shows that each file was
    // reported on.
    EXPECT_EQ(report.count(QStringLiteral("OK:")), files.size()) << report.toStdString();
}
