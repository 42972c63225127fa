/*
 * Checks how a colour text and a separate alpha become one Rgba, with white for text that cannot
 * be read.
 */
#include "render/colour.h"

#include <gtest/gtest.h>

using namespace lt;

TEST(HexToRgba, ReadsColourTextsAndFallsBackToWhite) {
    struct Case { QString text; int alpha; Rgba want; };
    // The alpha comes from the argument alone: the last two digits of "#1E90FF80" are ignored.
    // Three digits are doubled, so "f80" gives ff, 88, 00. Five digits split as 12, 34 and 5,
    // giving 18, 52, 5.
    const Case cases[] = {
        {QString(), 77, {255, 255, 255, 77}},
        {QStringLiteral(""), 255, {255, 255, 255, 255}},
        {QStringLiteral("   "), 10, {255, 255, 255, 10}},
        {QStringLiteral("#fff"), 128, {255, 255, 255, 128}},
        {QStringLiteral("f80"), 200, {255, 136, 0, 200}},
        {QStringLiteral("  #1E90FF \t"), 255, {30, 144, 255, 255}},
        {QStringLiteral("#1E90FF80"), 90, {30, 144, 255, 90}},
        {QStringLiteral("#12345"), 1, {18, 52, 5, 1}},
        {QStringLiteral("#000000"), 0, {0, 0, 0, 0}},
        {QStringLiteral("#1234"), 50, {255, 255, 255, 50}},
        {QStringLiteral("#ggg"), 60, {255, 255, 255, 60}},
        {QStringLiteral("##ff0000"), 70, {255, 255, 255, 70}},
        {QStringLiteral("#+f0000"), 80, {255, 255, 255, 80}},
        {QStringLiteral("#ｆｆ0000"), 90, {255, 255, 255, 90}},
    };
    for (const Case& c : cases) EXPECT_EQ(hex_to_rgba(c.text, c.alpha), c.want) << c.text.toStdString();
}
