// The readings the version migrations apply to stored values of any JSON type, and the colour
// tests of the first migration step.
#include "settings/cfg_migrations.h"
#include "settings/cfg_readings.h"

#include <gtest/gtest.h>

#include <limits>

namespace lt {
namespace {

CfgJson js(const char* text) { return CfgJson::parse(text); }

struct WholeCase {
    const char* stored;  // JSON text; "" stands for an absent value
    std::int64_t d;
    std::int64_t expected;
};

TEST(ReadAsWhole, FollowsTheStoredValueRules) {
    const WholeCase cases[] = {
        {"", 7, 7},              // absent
        {"null", 7, 7},
        {"false", 7, 7},
        {"0", 7, 7},             // a stored 0 gives the default, not 0
        {"0.0", 7, 7},
        {"-0.0", 7, 7},
        {"\"\"", 7, 7},
        {"[]", 7, 7},
        {"{}", 7, 7},
        {"true", 7, 1},
        {"12", 7, 12},
        {"-3", 7, -3},
        {"2.9", 7, 2},           // reals are truncated toward zero
        {"-2.9", 7, -2},
        {"0.5", 7, 0},           // non-zero real whose integer part is 0
        {"1e300", 7, std::numeric_limits<std::int64_t>::max()},
        {"18446744073709551615", 7, std::numeric_limits<std::int64_t>::max()},
        {"\"42\"", 7, 42},
        {"\" 42 \"", 7, 42},     // surrounding white space allowed
        {"\"+5\"", 7, 5},
        {"\"-5\"", 7, -5},
        {"\"０１２\"", 7, 12},   // full-width digits
        {"\"0\"", 7, 0},         // a text is not a stored zero
        {"\"1.5\"", 7, 7},       // not a whole number
        {"\"abc\"", 7, 7},
        {"\"  \"", 7, 7},
        {"[1]", 7, 7},           // anything else
        {"{\"a\":1}", 7, 7},
    };
    for (const auto& c : cases) {
        const CfgJson v = *c.stored ? js(c.stored) : CfgJson();
        EXPECT_EQ(read_as_whole(v, c.d), c.expected) << c.stored;
    }
}

TEST(ReadAsOn, OnlyEmptyAndZeroValuesAreOff) {
    const std::pair<const char*, bool> cases[] = {
        {"null", false}, {"false", false}, {"0", false},  {"0.0", false},   {"\"\"", false},
        {"[]", false},   {"{}", false},    {"true", true}, {"1", true},     {"-1", true},
        {"0.1", true},   {"\"0\"", true},  {"\" \"", true}, {"\"off\"", true}, {"[0]", true},
        {"{\"a\":0}", true},
    };
    for (const auto& [stored, on] : cases) EXPECT_EQ(read_as_on(js(stored)), on) << stored;
    EXPECT_FALSE(read_as_on(CfgJson()));  // absent
}

TEST(NormHex, NormalisesSixAndThreeDigitColours) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"#ff8800\"", "#FF8800"}, {"\"FF8800\"", "#FF8800"}, {"\" #a1B2c3 \"", "#A1B2C3"},
        {"\"abc\"", "#AABBCC"},     {"\"#ABC\"", "#AABBCC"},   {"\"#000\"", "#000000"},
        {"\"\"", ""},               {"\"   \"", ""},           {"\"#\"", ""},
        {"\"#12345\"", ""},         {"\"1234567\"", ""},       {"\"##abc\"", ""},
        {"\"#ggg000\"", ""},        {"\"black\"", ""},         {"\"ａｂｃ\"", ""},
        {"null", ""},               {"123456", ""},            {"[\"#abc\"]", ""},
    };
    for (const auto& [stored, expected] : cases) EXPECT_EQ(_norm_hex(js(stored)), QString::fromUtf8(expected)) << stored;
}

TEST(IsBlack, KnowsTheSpellingsOfBlack) {
    for (const char* t : {"#000000", "000000", "#000", "000", "black", " BLACK ", "#000000\t"})
        EXPECT_TRUE(_is_black(QString::fromUtf8(t))) << t;
    for (const char* t : {"", "#000001", "0000", "#0000000", "blacks", "#FFFFFF"})
        EXPECT_FALSE(_is_black(QString::fromUtf8(t))) << t;
}

}  // namespace
}  // namespace lt
