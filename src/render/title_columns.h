#pragma once
// Where a vertical title breaks into columns: at its spaces, or at the word boundaries ICU finds
// (Chinese by its dictionary) so that the columns come out as even as possible. A column never
// starts with a closing mark or ends with an opening one.

#include <QString>
#include <QStringList>

namespace lt {

// How a vertical main title is set: one column, a column per part between spaces, or as many
// columns (up to MAX_AUTO_COLUMNS) as it needs to fit.
enum class ColumnMode { Off, Spaces, Auto };

inline constexpr int MAX_AUTO_COLUMNS = 3;

// The parts of the title between its spaces (ASCII, full-width or any other white space), first
// column first, with the punctuation rule applied; empty parts are dropped.
QStringList columns_at_spaces(const QString& title);

// The title in at most `count` columns, first column first, broken at word boundaries or spaces
// (white space removed) so that the longest column is as short as it can be; among equally long
// longest columns the most even split, then the one with fewer columns ending in a word of one
// character, then the one with the longer columns first. Fewer columns
// when the title has fewer places to break; the title without its spaces as one column for a count
// of 1 or less. Lengths count characters (grapheme clusters).
QStringList columns_evenly(const QString& title, int count);

}  // namespace lt
