#pragma once
// The cells a table reader found, before they become titles: the rows that hold something,
// where each row stands in the file, cells the reader could not turn into text, and the cells
// of the first rows that lay beyond the column cap.

#include <QString>
#include <QStringList>

#include <vector>

namespace lt {

// Cells beyond the cap are kept only from this many of the first rows holding something: a
// header that stands there is named rather than lost.
inline constexpr int TABLE_HEADER_SEARCH_ROWS = 10;

struct TableCell {
    int row_index = 0;  // into TableCells::rows
    int column = 0;     // from 0
    QString text;       // a fault: what is wrong ("单元格是错误值 #N/A"); beyond the cap: its text
};

struct TableCells {
    std::vector<QStringList> rows;  // rows that hold something, each from column A
    std::vector<int> row_numbers;   // the sheet's row number of each row (empty: counted from 1)
    std::vector<TableCell> faults;  // cells whose value the file does not hold as text or number
    std::vector<TableCell> beyond_cap;  // non-empty cells past the column cap in the first rows

    // The sheet's number of rows[index], as the spreadsheet program shows it.
    int row_number(std::size_t index) const {
        return index < row_numbers.size() ? row_numbers[index] : static_cast<int>(index) + 1;
    }
};

// "A", "B", … "Z", "AA" …: the column's letters as the spreadsheet program shows them.
QString column_letters(int column);

}  // namespace lt
