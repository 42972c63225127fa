/*
 * Checks the text forms of a window's geometry and of a box size, both in what is accepted and in
 * what is refused.
 */
#include "preview/window_geometry_text.h"

#include <gtest/gtest.h>

namespace lt {
namespace {

TEST(WindowGeometryText, WritesAndReadsWxHPlusXPlusY) {
    EXPECT_EQ(geometry_text({758, 598, 120, 80}), "758x598+120+80");
    // The plus sign is a fixed separator and the offset keeps its own sign, so -8 is written
    // "+-8"; "-10" without the plus is refused below.
    EXPECT_EQ(geometry_text({758, 598, -8, -30}), "758x598+-8+-30");

    struct Case {
        const char* text;
        std::optional<WindowGeometry> expected;
    } cases[] = {
        {"758x598+120+80", WindowGeometry{758, 598, 120, 80}},
        {" 758x598+-8+-30\n", WindowGeometry{758, 598, -8, -30}},
        {"", std::nullopt},
        {"758x598", std::nullopt},
        {"758x598-10+20", std::nullopt},
        {"wide", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_geometry_text(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(WindowGeometryText, BoxSizeSplitsIntoExactlyTwoWholeNumbers) {
    // Spaces around either number are accepted, but the separator must be a small x.
    EXPECT_EQ(parse_box_size("720x520"), QSize(720, 520));
    EXPECT_EQ(parse_box_size(" 820 x 620 "), QSize(820, 620));
    EXPECT_EQ(parse_box_size("980x720x1"), std::nullopt);
    EXPECT_EQ(parse_box_size("980X720"), std::nullopt);
    EXPECT_EQ(parse_box_size("9.5x720"), std::nullopt);
    EXPECT_EQ(parse_box_size(""), std::nullopt);
}

}  // namespace
}  // namespace lt
