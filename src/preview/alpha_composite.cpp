/*
 * Blends one RGBA picture over another and finds the area an overlay really covers. Compositing
 * clips the rectangle to the picture and then blends pixel by pixel in place, so dst holds the
 * result. The bounds search first rejects rows without alpha, then narrows each remaining row from
 * both ends.
 */
#include "preview/alpha_composite.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace lt {

namespace {

// x / 255 for x up to 2^24, rounded down, without a division.
inline std::uint32_t div255(std::uint32_t x) { return ((x >> 8) + x) >> 8; }

void over_pixel(std::uint8_t* d, const std::uint8_t* s) {
    const std::uint32_t sa = s[3];
    if (sa == 0) return;
    if (sa == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    // Colour weights carry 7 fractional bits; wider would overflow 32 bits.
    constexpr std::uint32_t kBits = 7;
    const std::uint32_t da = d[3];
    // The resulting alpha times 255. It cannot be zero, as sa is above 0 here, and it is at least
    // sa * 255, so src_w never exceeds 255 * 128 and dst_w cannot wrap.
    const std::uint32_t out_a255 = sa * 255 + da * (255 - sa);
    const std::uint32_t src_w = sa * 255 * 255 * (1u << kBits) / out_a255;
    const std::uint32_t dst_w = 255 * (1u << kBits) - src_w;
    for (int c = 0; c < 3; ++c) {
        // With sa 128 over an opaque pixel, src_w is 16384 and dst_w 16256; colour 200 over 100
        // gives 150.
        const std::uint32_t v = s[c] * src_w + d[c] * dst_w + (0x80u << kBits);
        d[c] = static_cast<std::uint8_t>(div255(v) >> kBits);
    }
    d[3] = static_cast<std::uint8_t>(div255(out_a255 + 0x80));
}

// Most rows of an overlay are empty, and this runs on every drag motion: two pixels at a time.
bool row_has_ink(const std::uint8_t* row, int width) {
    // Built from bytes in memory order, so the mask picks the alpha bytes on either endianness.
    static const std::uint64_t alpha_mask = [] {
        const std::uint8_t bytes[8] = {0, 0, 0, 0xff, 0, 0, 0, 0xff};
        std::uint64_t m;
        std::memcpy(&m, bytes, 8);
        return m;
    }();
    std::uint64_t any = 0;
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        std::uint64_t two;
        std::memcpy(&two, row + static_cast<std::size_t>(x) * 4, 8);
        any |= two;
    }
    if (any & alpha_mask) return true;
    // An odd width leaves one pixel outside the pairs.
    return x < width && row[static_cast<std::size_t>(x) * 4 + 3] != 0;
}

}  // namespace

void alpha_composite(Image& dst, const Image& over, const QRect& rect) {
    if (dst.width() != over.width() || dst.height() != over.height())
        throw std::invalid_argument("compositing pictures of different sizes");
    // A rectangle partly outside the picture is clipped, and one wholly outside changes nothing.
    const QRect r = rect.intersected(QRect(0, 0, dst.width(), dst.height()));
    if (r.isEmpty()) return;
    for (int y = r.y(); y < r.y() + r.height(); ++y) {
        std::uint8_t* d = dst.row(y) + static_cast<std::size_t>(r.x()) * 4;
        const std::uint8_t* s = over.row(y) + static_cast<std::size_t>(r.x()) * 4;
        for (int x = 0; x < r.width(); ++x, d += 4, s += 4) over_pixel(d, s);
    }
}

void alpha_composite(Image& dst, const Image& over) {
    alpha_composite(dst, over, QRect(0, 0, over.width(), over.height()));
}

QRect alpha_bounds(const Image& img) {
    int x0 = img.width(), x1 = -1, y0 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const std::uint8_t* row = img.row(y);
        if (!row_has_ink(row, img.width())) continue;
        if (y0 < 0) y0 = y;
        y1 = y;
        // Neither scan checks the row's ends; row_has_ink has just proved that some alpha is
        // nonzero, which stops both.
        int lo = 0;
        while (row[lo * 4 + 3] == 0) ++lo;
        int hi = img.width() - 1;
        while (row[hi * 4 + 3] == 0) --hi;
        x0 = std::min(x0, lo);
        x1 = std::max(x1, hi);
    }
    if (y0 < 0) return {};
    // Both ends are inclusive, hence the + 1: a single inked pixel at (3, 5) gives a 1 by 1
    // rectangle there.
    return QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

}  // namespace lt
