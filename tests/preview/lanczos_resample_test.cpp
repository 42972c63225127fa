/*
 * Checks a Lanczos resize of RGBA pictures: against worked values, for averaging when it shrinks,
 * for flat colour, for alpha weighting and for work on parts. lanczos_resize does a whole picture
 * in one call, while a LanczosResampler is set up for one pair of sizes and can then fill just a
 * region. That region is compared with the full result and must match it byte for byte.
 */
#include "preview/lanczos_resample.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lt {
namespace {

// Laying the same values out as a row or as a column lets one set of expected numbers test both
// directions.
Image gray_row(const std::vector<int>& values, bool vertical) {
    const int n = static_cast<int>(values.size());
    Image img(vertical ? 1 : n, vertical ? n : 1);
    for (int i = 0; i < n; ++i) {
        std::uint8_t* p = vertical ? img.row(i) : img.row(0) + i * 4;
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(values[i]);
        p[3] = 255;
    }
    return img;
}

std::vector<int> reds(const Image& img) {
    std::vector<int> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.push_back(img.row(y)[x * 4]);
    return out;
}

Image filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.row(y) + x * 4;
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return img;
}

// Expected values worked out from the kernel's definition (sinc(x)·sinc(x/3), sample centres
// at half pixels, the window widened by the shrink factor, weights normalised), rounded.
TEST(LanczosResample, MatchesWorkedValuesAlongBothAxes) {
    // In the shrink, 32 and 118 add up to 150 because the ramp and the two windows are mirror
    // images of each other.
    struct Case {
        std::vector<int> in;
        int out;
        std::vector<int> expected;
    } cases[] = {
        {{0, 30, 60, 90, 120, 150}, 2, {32, 118}},             // shrink by 3: six taps each
        {{10, 200, 40}, 7, {0, 34, 131, 200, 149, 62, 9}},     // enlarge: ringing clamped at 0
    };
    for (const Case& c : cases) {
        for (bool vertical : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.in.size() << " -> " << c.out << (vertical ? " vertically" : ""));
            const Image in = gray_row(c.in, vertical);
            const Image out = lanczos_resize(in, vertical ? 1 : c.out, vertical ? c.out : 1);
            EXPECT_EQ(reds(out), c.expected);
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x) EXPECT_EQ(out.row(y)[x * 4 + 3], 255);
        }
    }
}

TEST(LanczosResample, ShrinkingAveragesFineDetailInsteadOfAliasing) {
    // One-pixel stripes shrunk by 3: a kernel that is not widened would pick single stripes.
    Image in(300, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 300; ++x) {
            std::uint8_t* p = in.row(y) + x * 4;
            p[0] = p[1] = p[2] = (x % 2) ? 255 : 0;
            p[3] = 255;
        }
    const Image out = lanczos_resize(in, 100, 4);
    // The widened window reaches 3 x 3 = 9 input pixels to each side, so output columns 0 to 2 and
    // 97 to 99 lose part of it at the border; the range from 5 to 94 keeps clear of them.
    for (int x = 5; x < 95; ++x) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(out.row(1)[x * 4], 127.5, 3.0);
    }
}

TEST(LanczosResample, KeepsFlatAreasAndCopiesAtTheSameSize) {
    const Image flat = filled(37, 23, 200, 100, 50, 255);
    EXPECT_EQ(lanczos_resize(flat, 11, 61), filled(11, 61, 200, 100, 50, 255));
    // Alpha varies here too: the second pixel has alpha 7 * 37 mod 256 = 3, so its colour would
    // hardly survive a detour through alpha-weighted bytes. Equality means that the same size
    // hands the bytes through as they are.
    Image noisy(5, 4);
    for (std::size_t i = 0; i < noisy.byte_size(); ++i) noisy.data()[i] = static_cast<std::uint8_t>(i * 37);
    EXPECT_EQ(lanczos_resize(noisy, 5, 4), noisy);
}

TEST(LanczosResample, TransparentPixelsLendNoColour) {
    // Opaque red beside fully transparent green: the edge fades in alpha, never turns green.
    Image in = filled(8, 1, 0, 255, 0, 0);
    for (int x = 0; x < 4; ++x) std::memcpy(in.row(0) + x * 4, "\xff\x00\x00\xff", 4);
    const Image out = lanczos_resize(in, 16, 1);
    for (int x = 0; x < 16; ++x) {
        const std::uint8_t* p = out.row(0) + x * 4;
        SCOPED_TRACE(x);
        EXPECT_EQ(p[1], 0);
        if (p[3] > 0) {
            EXPECT_EQ(p[0], 255);
        }
    }
    // Output 0 is centred at 0.25 and reaches 3 input pixels to each side, so it sees only the
    // opaque half; output 15, at 7.75, sees only the transparent one.
    EXPECT_EQ(out.row(0)[0 * 4 + 3], 255);
    EXPECT_EQ(out.row(0)[15 * 4 + 3], 0);
}

TEST(LanczosResample, RegionWritesExactlyTheFullResultThere) {
    Image in(90, 70);
    for (std::size_t i = 0; i < in.byte_size(); ++i) in.data()[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    LanczosResampler r(90, 70, 31, 47);
    const Image full = r.resample(in);

    // The marker 1, 2, 3, 4 fills the target first, so a write outside the region shows up as a
    // lost marker.
    Image part = filled(31, 47, 1, 2, 3, 4);
    const QRect region(5, 9, 13, 20);
    r.resample(in, part, region);
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 31; ++x) {
            const bool inside = region.contains(x, y);
            const std::uint8_t* expect = inside ? full.row(y) + x * 4 : reinterpret_cast<const std::uint8_t*>("\1\2\3\4");
            ASSERT_EQ(std::memcmp(part.row(y) + x * 4, expect, 4), 0) << x << "," << y;
        }
}

TEST(LanczosResample, OutputRegionReadingCoversEveryPixelThatSeesTheInputRect) {
    const int iw = 120, ih = 80, ow = 37, oh = 29;
    LanczosResampler r(iw, ih, ow, oh);
    Image base(iw, ih);
    const Image before = r.resample(base);
    const QRect touched(50, 20, 3, 5);
    Image changed = base;
    for (int y = touched.y(); y < touched.y() + touched.height(); ++y)
        for (int x = touched.x(); x < touched.x() + touched.width(); ++x) std::memset(changed.row(y) + x * 4, 255, 4);
    const Image after = r.resample(changed);
    // The check goes one way: an output pixel that changed must lie in the region, which may be
    // larger than needed. A region too small would leave stale pixels in a partial update.
    const QRect region = r.output_region_reading(touched);
    ASSERT_FALSE(region.isEmpty());
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x)
            if (std::memcmp(before.row(y) + x * 4, after.row(y) + x * 4, 4) != 0) {
                EXPECT_TRUE(region.contains(x, y)) << x << "," << y;
            }
    EXPECT_TRUE(r.output_region_reading(QRect()).isEmpty());
}

}  // namespace
}  // namespace lt
