// Characters the chosen font lacks are drawn by an installed face that has them; emoji in colour.
#include "render/draw.h"
#include "render/font.h"
#include "render/font_face.h"
#include "render/text_layout.h"
#include "render/vertical_text.h"

#include <gtest/gtest.h>

using namespace lt;

namespace {

const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
const QString EMOJI = QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");

Font ukai(int size) { return open_font({UKAI, 0}, size); }

// The smallest box holding every pixel that is not fully transparent. It starts inside out so the
// first such pixel sets all four sides; x1 and y1 lie one past the last pixel. A blank image
// returns the inside-out box {width, height, 0, 0}.
Box ink_of(const Image& img) {
    Box b{img.width(), img.height(), 0, 0};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.row(y)[4 * x + 3] != 0) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
    return b;
}

Rgba at(const Image& img, int x, int y) {
    const std::uint8_t* p = img.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// A run holds an index into its block's font list, so the face that was really used is known by
// its file path.
QString face_of(const TextBlock& b, int run) { return b.fonts()[b.runs()[run].font].location().path; }

}  // namespace

TEST(Fallback, ASymbolTheKaiFaceLacksComesFromTheHeiFace) {
    const Font f = ukai(80);
    // The test means something only while the Kai face has no heart: glyph 0 stands for a missing
    // character.
    ASSERT_EQ(f.face().nominal_glyph(U'♥'), 0u);
    const TextBlock b = layout_text(f, QStringLiteral("第1集♥"), 0);
    ASSERT_EQ(b.runs().size(), 2u);
    EXPECT_EQ(b.runs()[0].text, QStringLiteral("第1集"));
    EXPECT_EQ(face_of(b, 0), UKAI);
    EXPECT_EQ(b.runs()[1].text, QStringLiteral("♥"));
    EXPECT_EQ(face_of(b, 1), ZENHEI);
    EXPECT_EQ(b.fonts()[1].pixel_size(), 80);
    EXPECT_TRUE(b.uncovered().isEmpty());

    // Its pixels are the heart's, not the missing-glyph box.
    const PlacedGlyph heart = b.glyphs().back();
    EXPECT_NE(heart.glyph, 0u);
    const Mask drawn = *b.fonts()[heart.font].face().glyph_mask(heart.glyph, 0);
    const Mask box = *f.face().glyph_mask(0, 0);
    EXPECT_FALSE(drawn.rect == box.rect && drawn.px == box.px);
    // On the same baseline: the heart's ink ends near the others' baseline, not far below.
    EXPECT_LT(drawn.rect.y1 + heart.y, b.glyphs()[0].y + 20);
}

TEST(Fallback, EmojiComeInColourWithAnOutlineAndShadowOfTheirShape) {
    const Font f = ukai(80);
    const TextBlock b = layout_text(f, QStringLiteral("笑✨"), 0);
    ASSERT_EQ(b.runs().size(), 2u);
    EXPECT_EQ(face_of(b, 1), EMOJI);

    const Rgba stroke{0, 0, 255, 255};
    Image img(300, 200), plain(300, 200);
    // The same emoji is drawn twice at the same place, here with a blue outline and a shadow,
    // below with neither. Whatever shows only in the first image must be outline or shadow.
    draw_text_with_shadow(img, {10, 20}, QStringLiteral("✨"), f, {{255, 255, 255, 255}, {3, stroke}, {true, {6, 6}, 200}});
    draw_text_with_shadow(plain, {10, 20}, QStringLiteral("✨"), f, {{255, 255, 255, 255}, {0, stroke}, {false}});
    int coloured = 0, outline = 0, shadow = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const Rgba p = at(img, x, y), q = at(plain, x, y);
            // The sparkles are yellow, drawn opaque in their own colours whatever the fill.
            if (q.a == 255 && q.r > 200 && q.g > 150 && q.b < 100) ++coloured;
            // Where the plain image is empty, nearly opaque blue can only be the outline. The next
            // check counts pure black of any strength there as shadow.
            if (q.a == 0 && p.a > 200 && p.b > 200 && p.r < 40 && p.g < 40) ++outline;
            if (q.a == 0 && p.a > 0 && p.r == 0 && p.g == 0 && p.b == 0) ++shadow;
        }
    EXPECT_GT(coloured, 1000);
    EXPECT_GT(outline, 300);
    EXPECT_GT(shadow, 300);
    // The emoji alone measures where its ink lies.
    const Box m = bbox_multiline(QStringLiteral("✨"), f);
    // The measured box is relative to the drawing position, so it is moved by the {10, 20} used
    // above before the two are compared.
    EXPECT_EQ(ink_of(plain), (Box{m.x0 + 10, m.y0 + 20, m.x1 + 10, m.y1 + 20}));
}

TEST(Fallback, MeasuringEqualsDrawingWithMixedFaces) {
    const Font f = ukai(60);
    for (const QString& text : {QStringLiteral("第\n1\n集\n♥"), QStringLiteral("爆笑✨🔥"), QStringLiteral("🇨🇳\n国\né")}) {
        for (bool vertical : {false, true}) {
            // Measuring and drawing get the same gap of 8 and the same direction. The ink drawn at
            // {40, 30} must then fill exactly the measured box moved by that much, in both
            // directions and for every text.
            const Box b = bbox_multiline(text, f, 8, vertical);
            Image img(500, 600);
            draw_text_with_shadow(img, {40, 30}, text, f, {{255, 255, 255, 255}}, {8, Align::Center, vertical});
            EXPECT_EQ(ink_of(img), (Box{b.x0 + 40, b.y0 + 30, b.x1 + 40, b.y1 + 30})) << text.toStdString();
        }
    }
}

TEST(Fallback, VerticalTitlesCentreAStandInFaceInTheLine) {
    const Font f = ukai(100);
    const TextBlock b = layout_text(f, QStringLiteral("国\n🔥"), 8, Align::Center, true);
    ASSERT_EQ(b.glyphs().size(), 2u);
    // A mask's rectangle is relative to its glyph's origin, so g.y is added to get the middle of
    // the ink within the block.
    const auto ink_middle = [&](const PlacedGlyph& g) {
        const Mask m = *b.fonts()[g.font].face().glyph_mask(g.glyph, 0);
        return (m.rect.y0 + m.rect.y1) / 2.0 + g.y;
    };
    // Lines follow the chosen font's height plus the gap of 8, even where another face draws the
    // character. Taking one pitch off the second glyph puts both on the same line for comparison.
    const int pitch = f.face().line_height() + 8;
    // The fire stands in the middle of its line as the character above stands in its own.
    EXPECT_NEAR(ink_middle(b.glyphs()[1]) - pitch, ink_middle(b.glyphs()[0]), 12.0);
}

TEST(Fallback, CharactersNoFaceHasAreNamedAndDrawnAsTheBox) {
    const Font f = ukai(40);
    // A character not yet assigned and one of the last private plane: no installed face has them.
    const TextBlock b = layout_text(f, QStringLiteral("长\u0378安\U0010FFFD\u0378 "), 0);
    // Each uncovered character is named once, in the order first met, though U+0378 occurs twice.
    // The space is not reported.
    EXPECT_EQ(b.uncovered(), QStringLiteral("\u0378\U0010FFFD"));
    // One glyph for each character: the two Han characters, U+0378 twice, U+10FFFD and the space.
    // U+10FFFD takes two UTF-16 units but still counts once.
    ASSERT_EQ(b.glyphs().size(), 6u);
    // Glyph 0 of font 0 is the chosen font's own missing-glyph box, not that of some other face.
    EXPECT_EQ(b.glyphs()[1].glyph, 0u);
    EXPECT_EQ(b.glyphs()[1].font, 0);
}

// The expected rectangle is built the slow way, from the mask of every glyph, with and without a
// stroke. The block's own answer must be the same, so a shortcut may skip only glyphs that cannot
// reach an edge.
TEST(TextBlockInk, FoundFromTheEdgeGlyphsEqualsTheUnionOfAllGlyphs) {
    const Font f = ukai(70);
    QString text;
    // Every third character from U+4E00 on gives 40 on the first line.
    for (char32_t c = 0x4E00; c < 0x4E00 + 120; c += 3) text += QString::fromUcs4(&c, 1);
    text += QStringLiteral("\n一丁♥\n");
    for (int stroke : {0, 4}) {
        const TextBlock b = layout_text(f, text, 6);
        PixelRect all;
        for (const PlacedGlyph& g : b.glyphs())
            all = all.united(b.fonts()[g.font].face().glyph_mask(g.glyph, stroke)->rect.translated(g.x, g.y));
        EXPECT_EQ(b.ink(stroke), all) << stroke;
    }
}

TEST(TextBlockInk, AdvancesOfAVeryLongLineDoNotWrap) {
    // 60,000 characters at 600 pixels run 36 million pixels, beyond a 32-bit sum of 26.6 units.
    const Font f = ukai(600);
    // 60,000 characters of 600 pixels, at 64 units a pixel, make 2,304,000,000 units, while a
    // signed 32-bit sum ends at 2,147,483,647.
    const QString line = QStringLiteral("一").repeated(60000);
    const TextBlock b = layout_text(f, line, 6);
    ASSERT_EQ(b.glyphs().size(), 60000u);
    // A sum that wrapped would throw a glyph back to the left, so each x must be greater than the
    // one before it.
    for (std::size_t i = 1; i < b.glyphs().size(); ++i) ASSERT_GT(b.glyphs()[i].x, b.glyphs()[i - 1].x) << i;
    const Box m = measured_box(b);
    // The full advance is 36 million pixels. The bound is a little lower because ink need not fill
    // the first and last character cells.
    EXPECT_GT(m.x1 - m.x0, 35'000'000);
}
