// Whether a typed text already reads as a value the preview may show.
#include "settings/typed_value.h"

#include <gtest/gtest.h>

namespace lt {
namespace {

TEST(TypedValue, ReadsAsAValueOnlyWhenComplete) {
    struct Case {
        const char* name;
        const char* text;
        bool ready;
    };
    // Half-typed numbers such as "0." and "2." are ready because they already read as numbers,
    // while a lone "-" does not. The size 2 is refused as too small and 601 as too large. Colours
    // need three or six digits, so #FFD7 is not ready. Empty text is ready for var_left and
    // var_main_font, but not for a size or colour.
    const Case cases[] = {
        {"var_main_size", "220", true},   {"var_main_size", "2", false},  {"var_main_size", "601", false},
        {"var_main_size", "", false},     {"var_main_size", "22.5", false}, {"var_main_xr", "0.25", true},
        {"var_main_xr", "0.", true},      {"var_main_xr", "1.5", false},   {"var_main_xr", "-", false},
        {"var_main_color", "#FFD700", true}, {"var_main_color", "#FFD", true}, {"var_main_color", "#FFD7", false},
        {"var_main_color", "", false},    {"var_left", "", true},         {"var_left", "片头", true},
        {"var_main_font", "", true},      {"var_main_font", "/没有/字体.ttf", false}, {"var_bg", "/没有.png", false},
        {"var_bg_time", "2.5", true},     {"var_bg_time", "2.", true},     {"var_bg_time", "-", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed_value_ready(QString::fromLatin1(c.name), QString::fromUtf8(c.text)), c.ready)
            << c.name << " " << c.text;
}

}  // namespace
}  // namespace lt
