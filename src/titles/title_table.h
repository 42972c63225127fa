#pragma once
// Titles from a table (.csv or .xlsx): one overlay per row with a main title, named by the row,
// with the row's own values of the fields a table may set (the bottom tags) where it gives them.

#include "common/types.h"
#include "settings/cfg_fields.h"
#include "titles/table_cells.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lt {

// A table file is read up to this size; a larger one is refused with a message.
inline constexpr qint64 TABLE_FILE_MAX_BYTES = 32 << 20;
// A table with more rows than this (its header row included) is refused with a message: no
// series plan is that long, and the list box and a batch run would only stall.
inline constexpr int TABLE_MAX_ROWS = 10000;
// Columns beyond this are ignored.
inline constexpr int TABLE_MAX_COLUMNS = 64;

struct TableRow {
    int number = 0;  // the data row's number, from 1; blank rows are not counted
    TitlePair titles;
    QString output_stem;  // the PNG name before the suffix and ".png"
    // Cells that replace the form's value of their field for this row only, in the field
    // table's order; a field whose cell is empty or whose column is missing is not among them.
    struct OwnValue {
        const CfgField* field;
        QString text;
    };
    std::vector<OwnValue> own_values;
    QString video;  // the clip to burn the title into, as the cell names it; empty when none
};

struct TitleTable {
    std::vector<TableRow> rows;  // the rows with a main title, in order
    // What the user should know about how the file was read ("不是 UTF-8 编码，…").
    QStringList notices;
    // Rows left out for a cell that could not be read, each a whole "[提示]" text:
    // "片单.xlsx 第 5 行 主标题：单元格是错误值 #N/A，已跳过。"
    QStringList skipped;
};

// ".csv" or ".xlsx", in any letter case.
bool is_table_path(const QString& path);

// The rows of a table's cells. The header row names the columns (主标题 or 标题, 副标题,
// 文件名, 视频, and the column of each field a table may set: 底部左, 底部右, 印章字; others are
// ignored): the first of the first rows that names
// one; rows above it are not titles. Without one every row is data, with the main title in the
// first column and the subtitle in the second. Rows whose cells are all empty are skipped and
// not counted; a row with a fault in a column that is read is counted and skipped (`skipped`).
// A header name beyond the column cap throws TableError. table_name is the file's name.
TitleTable title_table_from_cells(const TableCells& cells, const QString& table_name);

// Reads a .csv or .xlsx file: a CSV's encoding and separator found from its bytes, a file that
// is a workbook of another kind than its name says refused by what it is. Throws TableError
// with the reason.
TitleTable read_title_table(const QString& path);

// "无法读取表格：{path}（{reason}）"
QString table_error_text(const QString& path, const QString& reason);

}  // namespace lt
