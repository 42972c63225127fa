/*
 * Builds small colour bitmaps in memory, scales them with scale_strike and checks the result. The
 * input is premultiplied BGRA with padded rows; the output is tightly packed straight RGBA, which
 * is why the tests name colours in RGBA order on both sides. Small tolerances absorb the rounding
 * of premultiplying, filtering and dividing by alpha again.
 */
#include "render/strike_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace lt;

namespace {

// A strike in FreeType's premultiplied BGRA, padded rows as FreeType may give them.
struct Strike {
    // The pitch is the row length in bytes including 8 bytes of padding. The padding keeps the
    // filler 0xEE, so a scaler that took rows to be width * 4 bytes long would pick up wrong
    // colours.
    int width, height, pitch;
    std::vector<std::uint8_t> bytes;
    Strike(int w, int h) : width(w), height(h), pitch(w * 4 + 8), bytes(static_cast<std::size_t>(pitch) * h, 0xEE) {}
    // Takes a straight colour and stores it premultiplied, rounded to the nearest value: 200 at
    // alpha 128 becomes (25600 + 127) / 255 = 100. Going back gives 100 * 255 / 128, about 199, so
    // the tests cannot ask for exactly 200.
    void set(int x, int y, std::array<std::uint8_t, 4> straight_rgba) {
        const unsigned a = straight_rgba[3];
        std::uint8_t* p = bytes.data() + static_cast<std::size_t>(y) * pitch + x * 4;
        p[0] = static_cast<std::uint8_t>((straight_rgba[2] * a + 127) / 255);
        p[1] = static_cast<std::uint8_t>((straight_rgba[1] * a + 127) / 255);
        p[2] = static_cast<std::uint8_t>((straight_rgba[0] * a + 127) / 255);
        p[3] = static_cast<std::uint8_t>(a);
    }
    void fill(std::array<std::uint8_t, 4> rgba) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) set(x, y, rgba);
    }
};

}  // namespace

TEST(StrikeScale, AnEvenColourKeepsItsStraightColourShrunkOrGrown) {
    Strike s(8, 6);
    s.fill({200, 40, 10, 128});
    // The sizes shrink, keep, grow, and shrink one way while growing the other.
    for (auto [w, h] : {std::pair{3, 2}, std::pair{8, 6}, std::pair{13, 11}, std::pair{4, 9}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const std::vector<std::uint8_t> out = scale_strike(s.bytes.data(), s.width, s.height, s.pitch, w, h);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < out.size(); i += 4) {
            EXPECT_NEAR(out[i], 200, 2);
            EXPECT_NEAR(out[i + 1], 40, 2);
            EXPECT_NEAR(out[i + 2], 10, 2);
            EXPECT_EQ(out[i + 3], 128);
        }
    }
}

TEST(StrikeScale, ShrinkingAveragesTheAreaAndTransparentPixelsLendNoColour) {
    // Opaque white on the left half, transparent black on the right: one pixel of half cover,
    // white, not grey.
    Strike s(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) s.set(x, y, x < 2 ? std::array<std::uint8_t, 4>{255, 255, 255, 255} : std::array<std::uint8_t, 4>{0, 0, 0, 0});
    const std::vector<std::uint8_t> out = scale_strike(s.bytes.data(), 4, 2, s.pitch, 1, 1);
    ASSERT_EQ(out.size(), 4u);
    // Half of the area at 255 and half at 0 averages to 127.5.
    EXPECT_NEAR(out[3], 128, 3);  // the filter works in fixed point
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 255);
}

TEST(StrikeScale, SizesThatAreNotPositiveGiveNothing) {
    Strike s(2, 2);
    EXPECT_TRUE(scale_strike(s.bytes.data(), 2, 2, s.pitch, 0, 3).empty());
    EXPECT_TRUE(scale_strike(s.bytes.data(), 0, 2, s.pitch, 3, 3).empty());
    // Two pixels need 8 bytes a row, and a pitch of 4 cannot hold them.
    EXPECT_TRUE(scale_strike(s.bytes.data(), 2, 2, 4, 3, 3).empty());  // rows shorter than the width
}
