#pragma once
// Text stood upright: a title written one character per line, and the Unicode presentation
// forms that Chinese vertical typesetting uses for brackets, dashes and punctuation.

#include <QString>
#include <QStringList>

namespace lt {

// The text without any white space, one character per line; empty for a null or blank text. A
// character is what a reader sees as one (an extended grapheme cluster): a letter with its
// combining marks, an emoji with its variation selector or joined sequence, a flag, a keycap.
QString to_vertical(const QString& s);

// The text split into extended grapheme clusters.
QStringList grapheme_clusters(const QString& s);

// The vertical presentation form of c (U+FE10-FE19, U+FE30-FE48), or 0 when it has none.
char32_t vertical_presentation_form(char32_t c);

}  // namespace lt
