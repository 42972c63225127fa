#include "titles/csv_table.h"

#include "common/parse.h"
#include "titles/table_error.h"

#include <algorithm>

namespace lt {

std::vector<QStringList> parse_csv(QStringView text, int max_columns, int max_rows) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool in_quotes = false;
    bool row_started = false;  // something of the current row was read
    const qsizetype n = text.size();
    auto end_field = [&] {
        if (row.size() < max_columns) row << field;
        field.clear();
    };
    auto end_row = [&] {
        end_field();
        if (!std::all_of(row.begin(), row.end(), [](const QString& c) { return trim_ws(c).isEmpty(); })) {
            if (static_cast<int>(rows.size()) >= max_rows) throw TableError(QStringLiteral("超过 %1 行").arg(max_rows));
            rows.push_back(std::move(row));
        }
        row = {};
        row_started = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (in_quotes) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    in_quotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            in_quotes = true;
            row_started = true;
        } else if (c == u',') {
            end_field();
            row_started = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            end_row();
        } else {
            field += c;
            row_started = true;
        }
    }
    if (row_started || !field.isEmpty() || !row.isEmpty()) end_row();
    return rows;
}

}  // namespace lt
