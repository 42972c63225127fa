/*
 * Checks text measuring against text drawing: the box that bbox_multiline predicts must be the box
 * of the pixels that draw_text_with_shadow really touches. Further tests compare pairs of drawings
 * that differ in one paint setting, or count pixels of an exact colour, to pin down how shadow,
 * stroke and fill lie over one another. Images start fully transparent, so a non-zero alpha marks
 * a drawn pixel.
 */
#include "render/draw.h"
#include "render/font.h"
#include "render/font_face.h"
#include "render/text_layout.h"

#include <gtest/gtest.h>

using namespace lt;

namespace {

const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");

Font ukai(int size) { return open_font({UKAI, 0}, size); }

// The smallest box (right and bottom exclusive) of the pixels that are not fully transparent.
Box ink_of(const Image& img) {
    // Starts inside out, with the minimum at the image size and the maximum at 0, so the first
    // inked pixel sets all four sides. An image without ink returns this inverted box.
    Box b{img.width(), img.height(), 0, 0};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.row(y)[4 * x + 3] != 0) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
    // The + 1 above makes the right and bottom sides exclusive, as in the boxes that
    // bbox_multiline returns.
    return b;
}

Rgba at(const Image& img, int x, int y) {
    const std::uint8_t* p = img.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(BboxMultiline, EmptyTextMeasuresNothing) {
    EXPECT_EQ(bbox_multiline(QString(), ukai(60), 8), (Box{0, 0, 0, 0}));
}

TEST(BboxMultiline, IsWhereTheInkLiesWhenDrawnWithoutStroke) {
    const Font f = ukai(60);
    for (const QString& text : {QStringLiteral("长安"), QStringLiteral("长\n安\n《"), QStringLiteral("一二三\n一")}) {
        const Box b = bbox_multiline(text, f, 8, true);
        Image img(400, 500);
        draw_text_with_shadow(img, {40, 30}, text, f, {{255, 255, 255, 255}}, {8, Align::Center, true});
        // The measured box is relative to the block position, so it is moved by the drawing
        // position (40, 30) before the comparison.
        EXPECT_EQ(ink_of(img), (Box{b.x0 + 40, b.y0 + 30, b.x1 + 40, b.y1 + 30})) << text.toStdString();
        // The ink starts a little right of and below the block position.
        EXPECT_GE(b.x0, 0);
        // The top is strictly below the block position, while the left side may touch it.
        EXPECT_GT(b.y0, 0);
    }
}

TEST(BboxMultiline, LinesAreOneLineHeightPlusSpacingApart) {
    const Font f = ukai(60);
    const Box one = bbox_multiline(QStringLiteral("一"), f, 8);
    const Box two = bbox_multiline(QStringLiteral("一\n一"), f, 8);
    // Both texts end in the same character, so their bottom edges differ by exactly one line
    // pitch.
    EXPECT_EQ(two.y1 - one.y1, f.face().line_height() + 8);
    EXPECT_EQ(two.y0, one.y0);
    // The shorter line is centred on the widest: with CJK characters of equal advance, the single
    // character stands where the middle one of three does.
    const TextBlock b = layout_text(f, QStringLiteral("一一一\n丨"), 0);
    // The line break makes no glyph of its own: indices 0 to 2 are the first line and 3 is the
    // single character of the second.
    ASSERT_EQ(b.glyphs().size(), 4u);
    EXPECT_EQ(b.glyphs()[3].x, b.glyphs()[1].x);
}

TEST(DrawText, EmptyTextLeavesTheImageUnchanged) {
    Image img(50, 50);
    // Byte 43 is the alpha of pixel 10 in that row (4 * 10 + 3). It makes the image differ from a
    // blank one, so clearing it would be noticed too.
    img.row(10)[43] = 99;
    const Image before = img;
    // Stroke and shadow are both switched on, so neither may leave a trace when there is no text.
    draw_text_with_shadow(img, {0, 0}, QString(), ukai(30), {{255, 255, 255, 255}, {2, {0, 0, 0, 255}}, {true}});
    EXPECT_EQ(img, before);
}

TEST(DrawText, TextLiesOverItsOwnShadow) {
    const Font f = ukai(80);
    Image plain(300, 200), shadowed(300, 200);
    const QString t = QStringLiteral("风");
    draw_text_with_shadow(plain, {20, 20}, t, f, {{255, 255, 255, 255}, {2, {0, 0, 0, 255}}, {false, {6, 6}, 200}});
    draw_text_with_shadow(shadowed, {20, 20}, t, f, {{255, 255, 255, 255}, {2, {0, 0, 0, 255}}, {true, {6, 6}, 200}});
    int covered = 0, shadow_only = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const Rgba p = at(plain, x, y), s = at(shadowed, x, y);
            // Only opaque text pixels must hide the shadow completely. At partly covered edges the
            // shadow shines through, so those are not compared.
            if (p.a == 255) {
                ++covered;
                ASSERT_EQ(s, p) << x << "," << y;
            }
            if (p.a == 0 && s.a > 0) {
                ++shadow_only;
                ASSERT_EQ((Rgba{s.r, s.g, s.b, 0}), (Rgba{0, 0, 0, 0}));  // the shadow is black
            }
        }
    // The counts make sure that the two branches above really ran on enough pixels.
    EXPECT_GT(covered, 500);
    EXPECT_GT(shadow_only, 200);
    // The shadow reaches right of and below the text, by the offset and the blur.
    EXPECT_GT(ink_of(shadowed).x1, ink_of(plain).x1 + 6);
    EXPECT_GT(ink_of(shadowed).y1, ink_of(plain).y1 + 6);
}

// The shadow is switched on with alpha 0 in one image and switched off with alpha 140 in the
// other, so the switch must also win over the alpha. Fill and stroke are translucent, so a change
// made beneath them would show.
TEST(DrawText, ShadowAlphaZeroEqualsNoShadow) {
    const Font f = ukai(50);
    Image with(200, 150), without(200, 150);
    draw_text_with_shadow(with, {10, 10}, QStringLiteral("首秒"), f,
                          {{250, 240, 10, 180}, {3, {0, 0, 0, 200}}, {true, {2, 2}, 0}});
    draw_text_with_shadow(without, {10, 10}, QStringLiteral("首秒"), f,
                          {{250, 240, 10, 180}, {3, {0, 0, 0, 200}}, {false, {2, 2}, 140}});
    EXPECT_EQ(with, without);
}

TEST(DrawText, FillReplacesStrokeInsideTheGlyphsAndKeepsItsColourExactly) {
    const Font f = ukai(80);
    Image img(200, 200);
    // A half transparent fill over an opaque stroke tells replacing from blending: blended pixels
    // would be opaque and reddish, while replaced ones keep exactly (10, 200, 30, 128).
    const Rgba fill{10, 200, 30, 128}, stroke{200, 0, 0, 255};
    draw_text_with_shadow(img, {10, 10}, QStringLiteral("田"), f, {fill, {4, stroke}});
    int exact_fill = 0, exact_stroke = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            exact_fill += at(img, x, y) == fill;
            exact_stroke += at(img, x, y) == stroke;
        }
    EXPECT_GT(exact_fill, 300);
    EXPECT_GT(exact_stroke, 300);
}
