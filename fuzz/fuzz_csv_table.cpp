// CSV tables as any program or hand leaves them.
#include "titles/csv_table.h"
#include "titles/table_error.h"

#include "common/parse.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Writes rows back the way spreadsheet programs do: every cell quoted, quotes doubled.
QString write_csv(const std::vector<QStringList>& rows) {
    QString out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (QString cell : row) cells << QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        out += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    constexpr int kColumns = 8, kRows = 50;
    std::vector<QStringList> rows;
    try {
        rows = lt::parse_csv(text, kColumns, kRows);
    } catch (const lt::TableError&) {
        return 0;
    }
    check(rows.size() <= static_cast<std::size_t>(kRows));
    for (const QStringList& row : rows) {
        check(!row.isEmpty() && row.size() <= kColumns);
        bool blank = true;
        for (const QString& cell : row) blank = blank && lt::trim_ws(cell).isEmpty();
        check(!blank);
    }
    // What was read, written back with full quoting, reads back the same.
    check(lt::parse_csv(write_csv(rows), kColumns, kRows) == rows);
    return 0;
}
