#pragma once
// A vertical title set in columns: each column stood upright as a one-column title would be, the
// columns read right to left with half the character size between them, all starting at the same
// top, and together one block that measures, draws and reports its ink like any other.

#include "render/font.h"
#include "render/text_layout.h"

#include <QStringList>

namespace lt {

// The columns, first (rightmost) first, each one character a line with `spacing` between lines and
// the vertical forms. One column lays out exactly as layout_text(font, to_vertical(column), spacing,
// Align::Center, true).
TextBlock layout_columns(const Font& font, const QStringList& columns, int spacing);

// The space between two columns: half the character size.
int column_gap(const Font& font);

}  // namespace lt
