// Workbooks (zip archives of XML parts) as any program writes them, or as damage leaves them.
#include "titles/table_error.h"
#include "titles/xlsx_table.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    constexpr int kColumns = 16, kRows = 100;
    try {
        const std::vector<QStringList> rows = lt::read_xlsx(bytes, kColumns, kRows);
        check(rows.size() <= static_cast<std::size_t>(kRows));
        for (const QStringList& row : rows) {
            // Rows that hold nothing are skipped, and a row ends with its last cell that holds something.
            check(!row.isEmpty() && row.size() <= kColumns && !row.back().isEmpty());
        }
    } catch (const lt::TableError& e) {
        check(!e.reason_text.isEmpty());
    }
    return 0;
}
