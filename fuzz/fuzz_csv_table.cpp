// CSV tables as any program or hand leaves them.
#include "titles/csv_table.h"
#include "titles/table_error.h"
#include "titles/title_table.h"

#include "common/parse.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Writes rows back the way spreadsheet programs do: every cell quoted, quotes doubled.
QString write_csv(const std::vector<QStringList>& rows, QChar separator) {
    QString out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (QString cell : row) cells << QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        out += cells.join(separator) + QStringLiteral("\r\n");
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    constexpr int kColumns = 8, kRows = 50;
    const QChar separator = lt::csv_separator(text, [](const QString& cell) { return lt::trim_ws(cell) == u"主标题"; });
    check(separator == u',' || separator == u';' || separator == u'\t');
    lt::TableCells cells;
    try {
        cells = lt::parse_csv(text, kColumns, kRows, separator);
    } catch (const lt::TableError&) {
        return 0;
    }
    const std::vector<QStringList>& rows = cells.rows;
    check(rows.size() <= static_cast<std::size_t>(kRows) && cells.row_numbers.size() == rows.size());
    std::vector<bool> beyond(rows.size());
    for (const lt::TableCell& c : cells.beyond_cap) {
        check(c.column >= kColumns && c.row_index >= 0 && static_cast<std::size_t>(c.row_index) < rows.size());
        beyond[static_cast<std::size_t>(c.row_index)] = true;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        check(!rows[r].isEmpty() && rows[r].size() <= kColumns);
        bool blank = true;
        for (const QString& cell : rows[r]) blank = blank && lt::trim_ws(cell).isEmpty();
        // A blank row is kept only for the text it holds beyond the cap.
        check(!blank || beyond[r]);
    }
    // What was read, written back with full quoting, reads back the same (rows kept only for
    // text beyond the cap lose it and drop out).
    if (cells.beyond_cap.empty()) check(lt::parse_csv(write_csv(rows, separator), kColumns, kRows, separator).rows == rows);
    try {
        const lt::TitleTable table = lt::title_table_from_cells(cells, QStringLiteral("片单.csv"));
        for (const lt::TableRow& row : table.rows) check(!row.titles.main_title.isEmpty());
    } catch (const lt::TableError& e) {
        check(!e.reason_text.isEmpty());
    }
    return 0;
}
