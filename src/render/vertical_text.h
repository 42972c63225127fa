#pragma once
// Text stood upright: a title written one character per line, and the Unicode presentation
// forms that Chinese vertical typesetting uses for brackets, dashes and punctuation.

#include <QString>

namespace lt {

// The text without any white space, one character (code point) per line; empty for a null or
// blank text.
QString to_vertical(const QString& s);

// The vertical presentation form of c (U+FE10-FE19, U+FE30-FE48), or 0 when it has none.
char32_t vertical_presentation_form(char32_t c);

}  // namespace lt
