#pragma once
// Lenient number reading shared by the form, composition, settings and the command line.

#include <QString>

#include <cmath>
#include <cstdint>
#include <optional>

namespace lt {

// Removes white space at both ends, Unicode white space included (U+3000 among it).
QString trim_ws(const QString& s);
bool is_ws(char32_t c);

// Whole decimal number with optional sign, any Unicode decimal digits (full-width ones too).
// Digit strings of any length saturate instead of overflowing.
std::optional<std::int64_t> parse_whole(const QString& text);
std::int64_t safe_int(const QString& text, std::int64_t def);

// Real number in decimal or exponent form, "inf" and "nan" included; Unicode digits count.
std::optional<double> parse_real(const QString& text);
double safe_float(const QString& text, double def);

// max(a, min(b, v)); a NaN yields b.
inline double clamp(double v, double a, double b) {
    if (std::isnan(v)) return b;
    return v < a ? a : (v > b ? b : v);
}
inline std::int64_t clamp(std::int64_t v, std::int64_t a, std::int64_t b) {
    return v < a ? a : (v > b ? b : v);
}
// Reads, clamps and narrows in one step: the form's usual whole-number reading.
inline int int_in(const QString& text, std::int64_t def, std::int64_t lo, std::int64_t hi) {
    return static_cast<int>(clamp(safe_int(text, def), lo, hi));
}
inline double real_in(const QString& text, double def, double lo, double hi) {
    return clamp(safe_float(text, def), lo, hi);
}

// Truncation toward zero of a real value into a whole number.
inline int trunc_int(double v) { return static_cast<int>(std::trunc(v)); }

// Shortest text that reads back as the same double, always with a decimal point or exponent.
QString shortest_real_text(double v);
// Fixed-point text with four decimals, as positions are written into the ratio fields.
QString fixed4(double v);

}  // namespace lt
