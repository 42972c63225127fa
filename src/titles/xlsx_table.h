#pragma once
// The cells of an Excel workbook (.xlsx, as Excel, WPS, LibreOffice, gnumeric and openpyxl save
// it): its first visible worksheet in workbook order, as the sheet shows it.

#include "titles/table_cells.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace lt {

// A workbook is a zip archive; each of its parts is unpacked up to this many bytes, so a small
// file that unpacks to gigabytes (a zip bomb) is refused instead of filling the memory.
inline constexpr qint64 XLSX_PART_MAX_BYTES = 32 << 20;

// The rows of the first visible worksheet that hold something, from the top, each row's cells
// from column A (cells the sheet leaves out are empty), with the sheet's row numbers. Hidden
// sheets and chart sheets are passed over; the parts are found through the relationships
// whatever they are called. Shared and inline strings give their text, numbers the text their
// number format shows (styles.xml), booleans TRUE/FALSE. Error values and formulas saved
// without their result are faults of their row. Columns from max_columns on are ignored (a
// cell reference like XFD1 must not make a row of sixteen thousand cells) but for the texts of
// the first rows, kept to name a header that stands there; more than max_rows rows throws
// TableError, as does a damaged file.
TableCells read_xlsx(const QByteArray& file_bytes, int max_columns, int max_rows);

// A number as a cell in the General format shows it: whole numbers without a decimal point,
// others with up to 15 significant digits.
QString xlsx_number_text(double v);

}  // namespace lt
