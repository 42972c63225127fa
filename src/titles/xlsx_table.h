#pragma once
// The cells of an Excel workbook (.xlsx, as Excel, WPS and LibreOffice save it): its first
// worksheet in workbook order, as text.

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace lt {

// A workbook is a zip archive; each of its parts is unpacked up to this many bytes, so a small
// file that unpacks to gigabytes (a zip bomb) is refused instead of filling the memory.
inline constexpr qint64 XLSX_PART_MAX_BYTES = 32 << 20;

// The rows of the first worksheet that hold something, from the top, each row's cells from
// column A (cells the sheet leaves out are empty). Shared and inline strings give their text,
// numbers are written as the sheet shows a plain number (1, not 1.0), booleans as TRUE/FALSE.
// Columns from max_columns on are ignored (a cell reference like XFD1 must not make a row of
// sixteen thousand cells); more than max_rows rows throws TableError, as does a damaged file.
std::vector<QStringList> read_xlsx(const QByteArray& file_bytes, int max_columns, int max_rows);

// A number as a cell in the General format shows it: whole numbers without a decimal point,
// others with up to 15 significant digits.
QString xlsx_number_text(double v);

}  // namespace lt
