#pragma once
// The one order of file and style lists: names lower-cased, then compared code point by code
// point (not by the locale), so a list reads the same on every machine.

#include <QString>

#include <vector>

namespace lt {

std::vector<char32_t> lower_codepoints(const QString& s);

bool codepoint_less(const QString& a, const QString& b);

}  // namespace lt
