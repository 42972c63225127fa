#pragma once
// CSV as spreadsheet programs write it: comma separated, fields in double quotes where they
// hold a comma, a quote (doubled inside) or a line break, rows ending in CR LF or LF.

#include <QString>
#include <QStringList>

#include <vector>

namespace lt {

// The cells of every row, in order; a row ends at a line break outside quotes. Lenient where
// hand-edited files stray: a quote inside an unquoted field is an ordinary character, text
// after a closing quote joins the field, and a quote left open runs to the end of the text.
// Rows whose cells are all empty or white space are left out, and cells beyond max_columns
// are dropped, so a file of nothing but commas or line breaks stays small in memory. More
// than max_rows rows throws TableError.
std::vector<QStringList> parse_csv(QStringView text, int max_columns, int max_rows);

}  // namespace lt
