// Workbooks (zip archives of XML parts) as any program writes them, or as damage leaves them.
#include "titles/table_error.h"
#include "titles/title_table.h"
#include "titles/xlsx_table.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    constexpr int kColumns = 16, kRows = 100;
    try {
        const lt::TableCells cells = lt::read_xlsx(bytes, kColumns, kRows);
        check(cells.rows.size() <= static_cast<std::size_t>(kRows) && cells.row_numbers.size() == cells.rows.size());
        std::vector<bool> faulty(cells.rows.size());
        for (const lt::TableCell& f : cells.faults) {
            check(f.row_index >= 0 && static_cast<std::size_t>(f.row_index) < cells.rows.size() && f.column < kColumns &&
                  !f.text.isEmpty());
            faulty[static_cast<std::size_t>(f.row_index)] = true;
        }
        std::vector<bool> beyond(cells.rows.size());
        for (const lt::TableCell& c : cells.beyond_cap) {
            check(c.column >= kColumns && c.row_index >= 0 && c.row_index < lt::TABLE_HEADER_SEARCH_ROWS &&
                  static_cast<std::size_t>(c.row_index) < cells.rows.size());
            beyond[static_cast<std::size_t>(c.row_index)] = true;
        }
        for (std::size_t r = 0; r < cells.rows.size(); ++r) {
            const QStringList& row = cells.rows[r];
            // Rows that hold nothing readable are kept only for a fault or for text beyond the
            // cap, and a row ends with its last cell that holds something.
            check(row.size() <= kColumns && (row.isEmpty() ? faulty[r] || beyond[r] : !row.back().isEmpty()));
        }
        const lt::TitleTable table = lt::title_table_from_cells(cells, QStringLiteral("片单.xlsx"));
        for (const lt::TableRow& row : table.rows) check(!row.titles.main_title.isEmpty() && !row.output_stem.isEmpty());
    } catch (const lt::TableError& e) {
        check(!e.reason_text.isEmpty());
    }
    return 0;
}
