/*
 * Pins down how typed text becomes numbers and how numbers become text again. The readers take a
 * default for input they can't parse, clamp then forces a result into range, and the formatters
 * are compared character by character.
 */
#include "common/parse.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lt;

struct IntCase { const char* text; std::int64_t def; std::int64_t want; };

TEST(SafeInt, ReadsWholeNumbersAndFallsBack) {
    // Full-width digits and ideographic spaces are accepted, but "720.5" yields the default 1080
    // rather than a truncated 720.
    const IntCase cases[] = {
        {"720", 1080, 720},       {"  -3 ", 0, -3},          {"+15", 0, 15},
        {"720.5", 1080, 1080},    {"", 1920, 1920},          {"abc", 7, 7},
        {"１２０", 0, 120},        {"\u3000 42\u3000", 0, 42}, {"1e3", 5, 5},
        {"- 3", 9, 9},            {"0x10", 9, 9},            {"+", 4, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_int(QString::fromUtf8(c.text), c.def), c.want) << c.text;
}

TEST(SafeInt, HugeDigitStringsSaturateInsteadOfFallingBack) {
    // A fallback to 1080 would pass the clamp unchanged and hide the overflow; saturating lands on
    // the limit, 4000 or 200 by sign.
    EXPECT_EQ(clamp(safe_int("99999999999999999999999999", 1080), 200, 4000), 4000);
    EXPECT_EQ(clamp(safe_int("-99999999999999999999999999", 1080), 200, 4000), 200);
}

TEST(SafeFloat, ReadsRealsInfAndNan) {
    EXPECT_DOUBLE_EQ(safe_float("0.35", 0), 0.35);
    EXPECT_DOUBLE_EQ(safe_float(" 1e-2 ", 0), 0.01);
    EXPECT_DOUBLE_EQ(safe_float(".5", 0), 0.5);
    EXPECT_DOUBLE_EQ(safe_float("5.", 0), 5.0);
    EXPECT_DOUBLE_EQ(safe_float("０.５", 0), 0.5);
    EXPECT_TRUE(std::isinf(safe_float("inf", 0)));
    EXPECT_TRUE(std::isinf(safe_float("-Infinity", 0)));
    EXPECT_TRUE(std::isnan(safe_float("nan", 0)));
    EXPECT_DOUBLE_EQ(safe_float("", 0.6), 0.6);
    EXPECT_DOUBLE_EQ(safe_float("abc", 0.6), 0.6);
    EXPECT_DOUBLE_EQ(safe_float("1e", 0.6), 0.6);
    EXPECT_DOUBLE_EQ(safe_float(".", 0.6), 0.6);
    // Too large for a double, yet well formed, so it becomes infinity and not the default 0.
    EXPECT_TRUE(std::isinf(safe_float("1e999", 0)));
}

TEST(Clamp, NanGivesUpperBound) {
    // NaN compares false with every number, so the outcome depends on how the comparisons are
    // written.
    EXPECT_EQ(clamp(std::nan(""), 0.0, 1.0), 1.0);
    EXPECT_EQ(clamp(-0.2, 0.0, 1.0), 0.0);
    EXPECT_EQ(clamp(1.7, 0.0, 1.0), 1.0);
}

TEST(ShortestRealText, LooksLikeTheStoredForm) {
    // Exponent form starts between 0.0001 and 1e-5, and 0.1 + 0.2 keeps the 17 digits needed to
    // read back the same double.
    const std::pair<double, const char*> cases[] = {
        {0.35, "0.35"}, {1.0, "1.0"}, {0.0, "0.0"}, {0.5, "0.5"}, {1e-5, "1e-05"},
        {1e16, "1e+16"}, {123456.0, "123456.0"}, {0.0001, "0.0001"}, {-2.5, "-2.5"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto& [v, want] : cases) EXPECT_EQ(shortest_real_text(v), QString::fromLatin1(want));
}

TEST(Fixed4, FourDecimals) {
    EXPECT_EQ(fixed4(0.5), "0.5000");
    EXPECT_EQ(fixed4(0.591666), "0.5917");
    EXPECT_EQ(fixed4(1.0), "1.0000");
}

TEST(TrimWs, RemovesUnicodeBlanks) {
    EXPECT_EQ(trim_ws(QString::fromUtf8("\u3000 标题\t\u3000")), QString::fromUtf8("标题"));
    EXPECT_EQ(trim_ws(QString::fromUtf8("\u3000")), QString());
    // A byte-order mark is no white space and must survive trimming.
    EXPECT_EQ(trim_ws(QString::fromUtf8(" \uFEFF乙 ")), QString(QChar(0xFEFF)) + QString::fromUtf8("乙"));
    // This character takes two UTF-16 units in a QString, and trimming must not split them.
    EXPECT_EQ(trim_ws(QString::fromUtf8(" 𠀋 ")), QString::fromUtf8("𠀋"));
}
