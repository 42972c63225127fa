#pragma once
// A number as a spreadsheet cell shows it under its number format: the built-in formats and
// the custom codes people type (dates, times, percentages, fixed decimals, thousands
// separators, leading zeros, literal text such as "第"0"集").

#include <QString>

#include <optional>

namespace lt {

// The format code of a built-in format id as Excel shows it on Chinese Windows (14 is
// "yyyy/m/d"); nothing for an id that has no built-in code.
std::optional<QString> builtin_number_format(int id);

// The text of value under format_code. "General" and an empty code give the General text;
// date1904: the workbook counts days from 1904 rather than 1900.
QString format_number(double value, const QString& format_code, bool date1904 = false);

}  // namespace lt
