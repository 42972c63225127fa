#include "render/font.h"
#include "render/font_face.h"
#include "render/text_layout.h"
#include "render/vertical_text.h"

#include <gtest/gtest.h>

using namespace lt;

namespace {
const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

std::uint32_t vertical_glyph(const Font& f, const char* ch) {
    const TextBlock b = layout_text(f, QString::fromUtf8(ch), 0, Align::Center, true);
    return b.glyphs().at(0).glyph;
}
std::uint32_t nominal(const Font& f, char32_t c) { return f.face().nominal_glyph(c); }
}  // namespace

TEST(ToVertical, OneCharacterPerLineWithoutAnyWhiteSpace) {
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
    EXPECT_NE(vertical_glyph(f, "。"), nominal(f, U'。'));
    EXPECT_NE(vertical_glyph(f, "。"), nominal(f, 0xFE12));
    // ... and for the rest it has the presentation forms.
    EXPECT_EQ(vertical_glyph(f, "，"), nominal(f, 0xFE10));
    EXPECT_EQ(vertical_glyph(f, "《"), nominal(f, 0xFE3D));
    EXPECT_EQ(vertical_glyph(f, "》"), nominal(f, 0xFE3E));
    EXPECT_EQ(vertical_glyph(f, "—"), nominal(f, 0xFE31));
    EXPECT_EQ(vertical_glyph(f, "长"), nominal(f, U'长'));
    EXPECT_NE(nominal(f, 0xFE10), 0u);
}

TEST(VerticalForms, ZenHeiKeepsCharactersWhoseFormItLacks) {
    const Font f = open_font({ZENHEI, 0}, 80);
    EXPECT_EQ(nominal(f, 0xFE19), 0u);
    EXPECT_EQ(vertical_glyph(f, "…"), nominal(f, U'…'));
    EXPECT_EQ(vertical_glyph(f, "，"), nominal(f, U'，'));
    EXPECT_EQ(vertical_glyph(f, "。"), nominal(f, U'。'));
    EXPECT_EQ(vertical_glyph(f, "《"), nominal(f, 0xFE3D));
}

TEST(VerticalForms, HorizontalLayoutIsUntouched) {
    const Font f = open_font({UKAI, 0}, 80);
    const TextBlock b = layout_text(f, QStringLiteral("《…，》"), 0, Align::Center, false);
    ASSERT_EQ(b.glyphs().size(), 4u);
    EXPECT_EQ(b.glyphs()[0].glyph, nominal(f, U'《'));
    EXPECT_EQ(b.glyphs()[1].glyph, nominal(f, U'…'));
    EXPECT_EQ(b.glyphs()[2].glyph, nominal(f, U'，'));
}
