#pragma once
// Whether a text typed into a form field already reads as a value worth showing: the preview
// follows typing only then, so a half-typed "2" of "220" or "#FFD7" of "#FFD700" does not
// flash a wrong look.

#include <QString>

namespace lt {

// Numbers: a number within the field's range; colours: a readable colour; font and background
// paths: empty or an existing file; any other text: always.
bool typed_value_ready(const QString& name, const QString& text);

}  // namespace lt
