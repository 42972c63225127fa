#pragma once
// CSV as spreadsheet programs write it: fields separated by a comma (a semicolon where the
// system's decimal mark is a comma, a tab in Excel's "Unicode 文本"), in double quotes where
// they hold the separator, a quote (doubled inside) or a line break, rows ending in CR LF or LF.

#include "titles/table_cells.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lt {

// The separator of a table: the one of comma, semicolon and tab that splits one of the first
// lines into cells of which one is a header name (is_header_name); failing that, the one the
// first line holds most of; a comma when it holds none.
QChar csv_separator(QStringView text, const std::function<bool(const QString&)>& is_header_name);

// The cells of every row, in order; a row ends at a line break outside quotes. Lenient where
// hand-edited files stray: a quote inside an unquoted field is an ordinary character, text
// after a closing quote joins the field, and a quote left open runs to the end of the text.
// Rows whose cells are all empty or white space are left out (unless they hold text beyond the
// cap), and cells beyond max_columns are dropped (those of the first rows are kept aside in
// beyond_cap), so a file of nothing but separators or line breaks stays small in memory. Each row's number is the line it starts
// on. More than max_rows rows throws TableError.
TableCells parse_csv(QStringView text, int max_columns, int max_rows, QChar separator = u',');

}  // namespace lt
