/*
 * Turns typed text into numbers and numbers back into text. Both readers start the same way: the
 * text is trimmed, its decimal digits are mapped to ASCII, and its form is checked before a value
 * is returned. Text that does not match gives no value, which safe_int and safe_float replace with
 * the caller's default. In the other direction, shortest_real_text lays out round-trip digits and
 * fixed4 rounds to four decimals. Nothing is kept between calls.
 */
#include "common/parse.h"

#include <QList>

#include <charconv>
#include <cctype>
#include <cstdio>
#include <limits>
#include <string>

namespace lt {

bool is_ws(char32_t c) {
    // The white space of Unicode plus the ASCII separators 0x1C-0x1F, which title files and
    // typed text treat as blanks too.
    if (c == 0x20 || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F) || c == 0x85 || c == 0xA0)
        return true;
    if (c < 0x1680) return false;
    // The range stops at U+200A, so the zero-width space U+200B is not a blank, and neither is
    // U+FEFF.
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

QString trim_ws(const QString& s) {
    // Walks by code points but slices by UTF-16 index: rebuilding from UCS-4 would treat a
    // leading U+FEFF as a byte-order mark and drop it.
    auto code_at = [&](qsizetype i, qsizetype& len) -> char32_t {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            len = 2;
            return QChar::surrogateToUcs4(c, s.at(i + 1));
        }
        len = 1;
        return c.unicode();
    };
    qsizetype b = 0, e = s.size(), len = 1;
    while (b < e && is_ws(code_at(b, len))) b += len;
    // Steps back over a surrogate pair as one character. For text of blanks alone b has already
    // reached e, so this loop is skipped and the result is empty.
    while (e > b) {
        qsizetype start = e - 1;
        if (s.at(start).isLowSurrogate() && start > b && s.at(start - 1).isHighSurrogate()) --start;
        if (!is_ws(code_at(start, len))) break;
        e = start;
    }
    if (b == 0 && e == s.size()) return s;
    return s.mid(b, e - b);
}

namespace {

// Maps any Unicode decimal digit to its ASCII digit; other characters are returned unchanged.
char32_t ascii_digit(char32_t c) {
    if (c < 0x80) return c;
    const int v = QChar::digitValue(c);
    // The category test matters: a superscript two has a digit value as well, but is no decimal
    // digit and must stay unreadable.
    if (v >= 0 && QChar::category(c) == QChar::Number_DecimalDigit) return U'0' + v;
    return c;
}

// An empty result stands for blank text and for unreadable text alike; both parsers answer either
// with no value.
std::string ascii_form(const QString& text) {
    std::string out;
    for (char32_t c : trim_ws(text).toUcs4()) {
        c = ascii_digit(c);
        if (c >= 0x80) return {};  // any other non-ASCII character makes the text unreadable
        out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

std::optional<std::int64_t> parse_whole(const QString& text) {
    const std::string s = ascii_form(text);
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    // Refuses empty text and a lone sign.
    if (i == s.size()) return std::nullopt;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t v = 0;
    bool saturated = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return std::nullopt;
        // Once saturated, the loop still runs on, so a stray letter after a very long digit string
        // makes the text unreadable.
        if (!saturated) {
            // Tests before multiplying, because signed overflow is undefined. With v =
            // 922337203685477580, a next digit of 7 still fits and gives the maximum; 8 saturates.
            if (v > (kMax - (c - '0')) / 10) saturated = true;
            else v = v * 10 + (c - '0');
        }
    }
    // The magnitude of the minimum is one above kMax, so "-9223372036854775808" saturates too and
    // still comes out exact.
    if (saturated) return neg ? std::numeric_limits<std::int64_t>::min() : kMax;
    return neg ? -v : v;
}

// The default covers unreadable text only; a number that is too long arrives as the saturated
// limit.
std::int64_t safe_int(const QString& text, std::int64_t def) { return parse_whole(text).value_or(def); }

std::optional<double> parse_real(const QString& text) {
    std::string s = ascii_form(text);
    if (s.empty()) return std::nullopt;
    std::size_t i = 0;
    bool neg = false;
    // The sign is taken off here because from_chars accepts no leading plus. A second sign stays
    // in rest and is refused for want of mantissa digits.
    if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
    std::string rest = s.substr(i);
    std::string lower;
    for (char c : rest) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "inf" || lower == "infinity")
        return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
    // digits [. digits] [e [sign] digits], with at least one digit in the mantissa
    std::size_t j = 0;
    std::size_t mant_digits = 0;
    while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j, ++mant_digits;
    if (j < rest.size() && rest[j] == '.') {
        ++j;
        while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j, ++mant_digits;
    }
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "e5" do not.
    if (mant_digits == 0) return std::nullopt;
    if (j < rest.size() && (rest[j] == 'e' || rest[j] == 'E')) {
        ++j;
        if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
        std::size_t exp_digits = 0;
        while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    // from_chars would stop quietly at the first character it cannot use, and its end pointer is
    // not looked at, so the whole text must match here: "12px" is refused.
    if (j != rest.size()) return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars refuses values beyond the double range; they read as infinity or zero.
        const bool big = rest.find_first_of("eE") == std::string::npos ||
                         rest[rest.find_first_of("eE") + 1] != '-';
        v = big ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (res.ec != std::errc()) {
        return std::nullopt;
    }
    return neg ? -v : v;
}

// "nan" is readable text and comes back as NaN, not as the default.
double safe_float(const QString& text, double def) { return parse_real(text).value_or(def); }

QString shortest_real_text(double v) {
    // NaN and infinity go first, since to_chars writes them without the exponent that the split
    // below relies on.
    if (std::isnan(v)) return QStringLiteral("nan");
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Shortest round-trip digits, then laid out like the usual repr of a double: fixed notation
    // for exponents -4..15, scientific (at least two exponent digits) beyond.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto epos = sci.find('e');
    std::string mant = sci.substr(0, epos);
    const int exp = std::stoi(sci.substr(epos + 1));
    bool neg = false;
    if (!mant.empty() && mant[0] == '-') { neg = true; mant.erase(0, 1); }
    std::string digits;
    for (char c : mant) if (c != '.') digits.push_back(c);
    std::string out;
    // For 1500 the digits are "15" and exp is 3, giving "1500.0"; for 12.5 they are "125" and 1,
    // giving "12.5"; for 0.015 they are "15" and -2, giving "0.015".
    if (exp >= -4 && exp < 16) {
        if (exp < 0) {
            out = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exp + 1) {
            out = digits + std::string(static_cast<std::size_t>(exp + 1 - static_cast<int>(digits.size())), '0') + ".0";
        } else {
            out = digits.substr(0, static_cast<std::size_t>(exp + 1)) + "." + digits.substr(static_cast<std::size_t>(exp + 1));
        }
    } else {
        // A single digit gets no point: 1e16 becomes "1e+16", and 1.5e-7 becomes "1.5e-07".
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        out += e;
    }
    if (neg) out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

QString fixed4(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return QString::fromLatin1(buf);
}

}  // namespace lt
