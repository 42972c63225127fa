/*
 * Turns a typed colour text into an Rgba: read_hex_rgb trims and normalises it, hex_pair reads
 * each channel, and hex_to_rgba adds the alpha and the fallback.
 */
#include "render/colour.h"

#include "common/parse.h"

#include <algorithm>
#include <optional>
#include <string>

namespace lt {

namespace {

std::optional<int> hex_digit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return std::nullopt;
}

// Characters [from, from + 2) as a hexadecimal number; a pair cut short by the end is shorter,
// and an empty one fails.
std::optional<int> hex_pair(const std::u32string& s, std::size_t from) {
    // Four digits fail here, as blue has none left, while five pass: "12345" gives blue the single
    // digit 5, read as 5 and not 55.
    if (from >= s.size()) return std::nullopt;
    int v = 0;
    for (std::size_t i = from; i < std::min(from + 2, s.size()); ++i) {
        const auto d = hex_digit(s[i]);
        if (!d) return std::nullopt;
        v = v * 16 + *d;
    }
    return v;
}

}  // namespace

std::optional<Rgba> read_hex_rgb(const QString& hex_color) {
    std::u32string s = trim_ws(hex_color).toStdU32String();
    if (s.empty()) return std::nullopt;
    if (s.front() == U'#') s.erase(0, 1);
    // Counted after the "#" is gone; each digit is doubled, so "f80" becomes "ff8800".
    if (s.size() == 3) s = {s[0], s[0], s[1], s[1], s[2], s[2]};
    const auto r = hex_pair(s, 0), g = hex_pair(s, 2), b = hex_pair(s, 4);
    if (!r || !g || !b) return std::nullopt;
    return Rgba{static_cast<std::uint8_t>(*r), static_cast<std::uint8_t>(*g), static_cast<std::uint8_t>(*b), 255};
}

Rgba hex_to_rgba(const QString& hex_color, int alpha) {
    const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    // The alpha is set after the fallback, so unreadable text gives white with the caller's alpha,
    // not an opaque white.
    Rgba c = read_hex_rgb(hex_color).value_or(Rgba{255, 255, 255, 255});
    c.a = a;
    return c;
}

}  // namespace lt
