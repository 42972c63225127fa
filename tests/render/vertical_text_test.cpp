/*
 * Covers the two steps of setting a title vertically: to_vertical splits the text into one visible
 * character per line, and layout_text in vertical mode then picks the glyph for each. Glyph choice
 * is tested by comparing the laid-out glyph with the font's plain glyph for the same character and
 * for its Unicode presentation form. Two fonts with different coverage show both the substitution
 * and the case where the upright character has to stay.
 */
#include "render/font.h"
#include "render/font_face.h"
#include "render/text_layout.h"
#include "render/vertical_text.h"

#include <gtest/gtest.h>

using namespace lt;

namespace {
const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// Lays the character out alone in vertical mode, so the first glyph of the block is the one chosen
// for it.
std::uint32_t vertical_glyph(const Font& f, const char* ch) {
    const TextBlock b = layout_text(f, QString::fromUtf8(ch), 0, Align::Center, true);
    return b.glyphs().at(0).glyph;
}
// Looks the character up without any vertical substitution. The result is 0 when the font has no
// glyph for it.
std::uint32_t nominal(const Font& f, char32_t c) { return f.face().nominal_glyph(c); }
}  // namespace

TEST(ToVertical, OneCharacterPerLineWithoutAnyWhiteSpace) {
    // Tab, line break, ideographic space and no-break space all vanish, and no empty lines are
    // left in their place.
    EXPECT_EQ(to_vertical(QStringLiteral(" 长 安\t十\u3000二\n时\u00A0辰 ")), QStringLiteral("长\n安\n十\n二\n时\n辰"));
    EXPECT_EQ(to_vertical(QStringLiteral(" \t\u3000\n")), QString());
    EXPECT_EQ(to_vertical(QString()), QString());
    // Characters outside the basic plane stay whole.
    EXPECT_EQ(to_vertical(QStringLiteral("𠀀字")), QStringLiteral("𠀀\n字"));
}

TEST(VerticalForms, UkaiUsesItsAlternateOrThePresentationForm) {
    const Font f = open_font({UKAI, 0}, 80);
    // Its "vert" feature covers the ellipsis and the full stop ...
    EXPECT_NE(vertical_glyph(f, "…"), nominal(f, U'…'));
    // The glyph is neither the upright full stop nor its presentation form, which leaves the
    // font's own vertical alternate.
    EXPECT_NE(vertical_glyph(f, "。"), nominal(f, U'。'));
    EXPECT_NE(vertical_glyph(f, "。"), nominal(f, 0xFE12));
    // ... and for the rest it has the presentation forms.
    EXPECT_EQ(vertical_glyph(f, "，"), nominal(f, 0xFE10));
    EXPECT_EQ(vertical_glyph(f, "《"), nominal(f, 0xFE3D));
    EXPECT_EQ(vertical_glyph(f, "》"), nominal(f, 0xFE3E));
    EXPECT_EQ(vertical_glyph(f, "—"), nominal(f, 0xFE31));
    // An ordinary character stands upright in vertical text and keeps its plain glyph.
    EXPECT_EQ(vertical_glyph(f, "长"), nominal(f, U'长'));
    // Without this check the comparison for the comma could hold merely because both lookups gave
    // 0.
    EXPECT_NE(nominal(f, 0xFE10), 0u);
}

TEST(VerticalForms, ZenHeiKeepsCharactersWhoseFormItLacks) {
    const Font f = open_font({ZENHEI, 0}, 80);
    // U+FE19 is the vertical presentation form of the ellipsis. As the font lacks it, the upright
    // ellipsis must be kept rather than the missing glyph 0.
    EXPECT_EQ(nominal(f, 0xFE19), 0u);
    EXPECT_EQ(vertical_glyph(f, "…"), nominal(f, U'…'));
    EXPECT_EQ(vertical_glyph(f, "，"), nominal(f, U'，'));
    EXPECT_EQ(vertical_glyph(f, "。"), nominal(f, U'。'));
    // The choice is made for each character: this bracket takes its vertical form in the same font
    // that leaves the others upright.
    EXPECT_EQ(vertical_glyph(f, "《"), nominal(f, 0xFE3D));
}

TEST(VerticalForms, HorizontalLayoutIsUntouched) {
    const Font f = open_font({UKAI, 0}, 80);
    const TextBlock b = layout_text(f, QStringLiteral("《…，》"), 0, Align::Center, false);
    // The counterpart of the vertical tests: the same font and punctuation, but the vertical flag
    // off.
    ASSERT_EQ(b.glyphs().size(), 4u);
    EXPECT_EQ(b.glyphs()[0].glyph, nominal(f, U'《'));
    EXPECT_EQ(b.glyphs()[1].glyph, nominal(f, U'…'));
    EXPECT_EQ(b.glyphs()[2].glyph, nominal(f, U'，'));
}

TEST(ToVertical, EachCharacterAsReadersSeeItTakesOneLine) {
    struct Case {
        const char* title;
        const char* lines;
    };
    const Case cases[] = {
        {"e\u0301a", "e\u0301\na"},                                   // a combining accent stays on its letter
        {"心\u2764\uFE0F好", "心\n\u2764\uFE0F\n好"},                 // an emoji with its variation selector
        {"\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5", "\U0001F1E8\U0001F1F3\n\U0001F1EF\U0001F1F5"},  // two flags
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467家", "\U0001F468\u200D\U0001F469\u200D\U0001F467\n家"},  // a family
        {"1\uFE0F\u20E3号", "1\uFE0F\u20E3\n号"},                     // a keycap
        {"a \u0301 b", "a\u0301\nb"},                                 // white space still goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_vertical(QString::fromUtf8(c.title)), QString::fromUtf8(c.lines)) << c.title;
}

TEST(ToVertical, AFlagAndAnAccentedLetterEachTakeOneCell) {
    const Font f = open_font({UKAI, 0}, 60);
    // Four code points, but only two characters as a reader counts them: two regional indicators
    // form the flag, and the accent belongs to the e.
    const QString lines = to_vertical(QStringLiteral("\U0001F1E8\U0001F1F3e\u0301"));
    const TextBlock b = layout_text(f, lines, 8, Align::Center, true);
    // Two lines: the block is one pitch taller than a single line.
    const Box one = bbox_multiline(QStringLiteral("e\u0301"), f, 8, true);
    // Both blocks end in the same accented letter, so the bottom edges differ by the pitch alone,
    // whatever the flag looks like.
    const Box two = measured_box(b);
    EXPECT_EQ(two.y1 - one.y1, f.face().line_height() + 8);
    EXPECT_EQ(b.runs().size(), 2u);
}
