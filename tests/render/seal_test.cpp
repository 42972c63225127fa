/*
 * Draws seals onto a transparent canvas and checks single pixels, and compares the line-split text
 * and its measured box with what the font's line height predicts. The drawing tests go through one
 * helper that fixes the canvas size, the centre and the two colours, so the expected pixel
 * positions follow from the width, height and radius alone. The tests share no state; the seal
 * text is split by seal_text_lines, and the same splitting feeds the box measurements.
 */
#include "render/draw.h"
#include "render/font.h"
#include "render/font_face.h"
#include "render/text_layout.h"

#include <gtest/gtest.h>

using namespace lt;

namespace {

Font seal_font(int size) { return open_font({QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc"), 0}, size); }

// A row holds four bytes per pixel in the order red, green, blue, alpha, so pixel x starts at byte
// 4 * x.
Rgba at(const Image& img, int x, int y) {
    const std::uint8_t* p = img.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

constexpr Rgba RED{220, 35, 35, 255};
// The alpha of 245 sets solid text pixels apart from an opaque white.
constexpr Rgba WHITE{255, 255, 255, 245};

// The centre is always (100, 100) on a 200 by 200 canvas, so a seal of width w starts at x = 100 -
// w / 2.
Image seal(const QString& text, int w, int h, int radius, int font_size = 28, bool vertical = true) {
    Image img(200, 200);
    draw_seal(img, {100, 100}, text, seal_font(font_size), {w, h, RED, WHITE, radius, vertical});
    return img;
}

}  // namespace

TEST(Seal, BlankTextShowsTheDefaultOneCharacterPerLine) {
    const Image expected = seal(QStringLiteral("拾光"), 70, 88, 14);
    EXPECT_EQ(seal(QString(), 70, 88, 14), expected);
    // The ideographic space U+3000 counts as blank too, so this text also falls back to the
    // default.
    EXPECT_EQ(seal(QStringLiteral(" \u3000 "), 70, 88, 14), expected);
    EXPECT_EQ(seal_text_lines(QString(), true), QStringLiteral("拾\n光"));
}

TEST(Seal, InnerSpaceIsALineOfItsOwnAndHorizontalIsOneLine) {
    EXPECT_EQ(seal_text_lines(QStringLiteral(" 拾 光 "), true), QStringLiteral("拾\n \n光"));
    EXPECT_EQ(seal_text_lines(QStringLiteral("拾光"), false), QStringLiteral("拾光"));
    const Font f = seal_font(28);
    const Box three = bbox_multiline(seal_text_lines(QStringLiteral("拾 光"), true), f, 2, true);
    const Box two = bbox_multiline(seal_text_lines(QStringLiteral("拾光"), true), f, 2, true);
    // Three lines against two: the extra line adds one line height plus the spacing of 2.
    EXPECT_EQ((three.y1 - three.y0) - (two.y1 - two.y0), f.face().line_height() + 2);
    const Box flat = bbox_multiline(seal_text_lines(QStringLiteral("拾光"), false), f, 2, false);
    EXPECT_GT(flat.x1 - flat.x0, flat.y1 - flat.y0);
}

TEST(Seal, SquareCornersAndTheFilledSpanIncludesBothCornerPixels) {
    // Centre (100, 100), 70 by 88: corners (65, 56) and (135, 144), so 71 by 89 pixels.
    const Image img = seal(QStringLiteral("印"), 70, 88, 0);
    for (auto [x, y] : {std::pair{65, 56}, {135, 56}, {65, 144}, {135, 144}}) EXPECT_EQ(at(img, x, y), RED) << x << "," << y;
    // Each point lies one pixel outside a corner, so a span one pixel too long in either direction
    // shows here.
    for (auto [x, y] : {std::pair{64, 56}, {136, 56}, {65, 55}, {65, 145}, {136, 145}})
        EXPECT_EQ(at(img, x, y), (Rgba{0, 0, 0, 0})) << x << "," << y;
}

TEST(Seal, RoundedCornersLeaveTheCornersOpen) {
    const Image img = seal(QStringLiteral("印"), 70, 88, 14);
    EXPECT_EQ(at(img, 65, 56), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(img, 135, 144), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(img, 65 + 14, 56), RED);   // where the top edge runs straight
    EXPECT_EQ(at(img, 65, 56 + 14), RED);   // and the left edge
    const Rgba edge = at(img, 69, 60);      // on the arc: partly covered, colour kept
    EXPECT_GT(edge.a, 0);
    EXPECT_LT(edge.a, 255);
    // Alpha is set to 255 on both sides so that only the colour is compared.
    EXPECT_EQ((Rgba{edge.r, edge.g, edge.b, 255}), RED);
    // A radius beyond half the width makes the ends fully round and is no error.
    const Image round = seal(QStringLiteral("印"), 70, 88, 80);
    // With half the width at 35, the top end is an arc around (100, 91): (100, 56) lies on it,
    // while (70, 56) is about 46 pixels away and stays open.
    EXPECT_EQ(at(round, 65, 100), RED);
    EXPECT_EQ(at(round, 65 + 5, 56), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(round, 100, 56), RED);
}

TEST(Seal, TextTallerThanTheSealRunsPastIt) {
    const Image img = seal(QStringLiteral("大字"), 40, 30, 4, 60);
    int above = 0, below = 0;
    for (int x = 0; x < 200; ++x) {
        // A seal 30 high covers rows 85 to 115, so rows 0 to 84 and 116 to 199 hold only text that
        // runs past it.
        for (int y = 0; y < 85; ++y) above += at(img, x, y) == WHITE;
        for (int y = 116; y < 200; ++y) below += at(img, x, y) == WHITE;
    }
    EXPECT_GT(above, 20);
    EXPECT_GT(below, 20);
}
