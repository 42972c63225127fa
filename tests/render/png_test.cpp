#include "render/png_writer.h"

#include <QImage>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace lt;

namespace {

std::uint32_t be32(const QByteArray& b, qsizetype at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// The concatenated IDAT payload of a PNG file.
QByteArray idat(const QByteArray& png) {
    QByteArray out;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const std::uint32_t len = be32(png, at);
        if (png.mid(at + 4, 4) == "IDAT") out += png.mid(at + 8, len);
        at += 12 + len;
    }
    return out;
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
    ASSERT_EQ(png.mid(12, 4), "IHDR");
    EXPECT_EQ(be32(png, 16), 37u);
    EXPECT_EQ(be32(png, 20), 5u);
    EXPECT_EQ(std::uint8_t(png[24]), 8);  // bit depth
    EXPECT_EQ(std::uint8_t(png[25]), 6);  // RGBA

    const QByteArray z = idat(png);
    ASSERT_GE(z.size(), 2);
    EXPECT_EQ((std::uint8_t(z[1]) >> 6), 0);  // zlib header: fastest compression
    std::vector<unsigned char> raw(5 * (1 + 37 * 4));
    uLongf raw_len = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef*>(z.constData()), z.size()), Z_OK);
    ASSERT_EQ(raw_len, raw.size());
    for (int y = 0; y < 5; ++y) EXPECT_EQ(raw[y * (1 + 37 * 4)], 0) << "row " << y << " has a filter";

    const QImage back = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(back.size(), QSize(37, 5));
    EXPECT_EQ(Image::from_qimage(back), img);
}

TEST(EncodePng, AnEmptyImageCannotBeEncoded) {
    EXPECT_THROW(encode_png(Image()), std::runtime_error);
}
