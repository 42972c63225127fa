// Numbers as a spreadsheet shows them under the formats people give their cells.

#include "titles/number_format.h"

#include <gtest/gtest.h>

#include <ostream>

// Checks how format_number turns a double and a format code into display text, and how
// builtin_number_format turns a numeric id into such a code. The first test walks a table of code,
// value and expected text; the second feeds looked-up codes to format_number, then tries an id
// without a code and the 1904 calendar. PrintTo stays in the global namespace beside QString,
// where argument-dependent lookup finds it and failed comparisons print readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

struct FormatCase {
    const char* code;
    double value;
    const char* shown;
};

TEST(NumberFormatTest, FormatCodesShowWhatTheSheetShows) {
    // Dates are day serials with the time as the fraction: 45366.75 is 15 March 2024 at 0.75 × 24
    // = 18:00. Serial 61 gives 1 March 1900 because this calendar counts a 29 February 1900 that
    // never existed. The double 2.675 lies slightly below its decimal value, so rounding the exact
    // binary value would give 2.67.
    const std::vector<FormatCase> cases = {
        {"General", 7, "7"},
        {"General", 0.1 + 0.2, "0.3"},
        {"", 2500, "2500"},
        {"yyyy/m/d", 45292, "2024/1/1"},
        {"yyyy\"年\"m\"月\"d\"日\"", 45366, "2024年3月15日"},
        {"yyyy-mm-dd", 45366, "2024-03-15"},
        {"m\"月\"d\"日\"", 45366, "3月15日"},
        {"yyyy/m/d h:mm", 45366.75, "2024/3/15 18:00"},
        {"h:mm:ss", 0.5 + 1.0 / 86400 * 62, "12:01:02"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},
        {"上午/下午h\"时\"mm\"分\"", 0.375, "上午9时00分"},
        {"[h]:mm", 1.5, "36:00"},
        {"mm:ss", 1.0 / 24 / 60 * 2.5, "02:30"},
        {"dddd", 45292, "星期一"},
        {"yy/m/d", 61, "00/3/1"},
        {"0%", 0.5, "50%"},
        {"0.00%", 0.1234, "12.34%"},
        {"0.00", 2.675, "2.68"},
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"0;-0;\"零\"", 0, "零"},
        {"000", 1, "001"},
        {"000", 1234, "1234"},
        {"\"第\"0\"集\"", 7, "第7集"},
        {"第0集", 12, "第12集"},
        {"\"EP\"00", 3, "EP03"},
        {"0.0#", 1.5, "1.5"},
        {"#.##", 5, "5."},
        {"000-0000", 1234567, "123-4567"},
        {"[Red]0.00", 3, "3.00"},
        {"[$¥-804]#,##0.00", 88, "¥88.00"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0.000123, "1.23E-04"},
        {"#,##0,", 1234567, "1,235"},
        {"@", 42, "42"},
        // Found by fuzzing: every text placeholder shows the whole number, far longer than itself.
        {"@@@", 1.5e35, "1.5e+351.5e+351.5e+35"},
        {"# ?/?", 0.5, "0.5"},
        // Found by fuzzing: percent signs enough to overflow before an exponent is worked out.
        {"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%0.00E+00", 2, "2"},
    };
    for (const FormatCase& c : cases) {
        // A mismatch does not stop the loop, so the trace ties each failure to its format code.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(format_number(c.value, QString::fromUtf8(c.code)), QString::fromUtf8(c.shown));
    }
}

TEST(NumberFormatTest, BuiltInFormatsAndTheNineteenOFourCalendar) {
    // value() throws on an id without a code, which fails the test.
    EXPECT_EQ(format_number(45292, builtin_number_format(14).value()), QStringLiteral("2024/1/1"));
    EXPECT_EQ(format_number(45366, builtin_number_format(31).value()), QStringLiteral("2024年3月15日"));
    EXPECT_EQ(format_number(0.5, builtin_number_format(9).value()), QStringLiteral("50%"));
    EXPECT_EQ(format_number(1234.5, builtin_number_format(4).value()), QStringLiteral("1,234.50"));
    EXPECT_FALSE(builtin_number_format(163).has_value());
    EXPECT_EQ(format_number(0, QStringLiteral("yyyy/m/d"), true), QStringLiteral("1904/1/1"));
}

}  // namespace
}  // namespace lt
