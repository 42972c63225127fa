#include "titles/csv_table.h"

#include "common/parse.h"
#include "titles/table_error.h"

#include <algorithm>

namespace lt {

namespace {

constexpr char16_t kSeparators[] = {u',', u';', u'\t'};

// The first lines of the text: enough to hold a header below a title row or two. A line ends
// where parse_csv may end a row (CR LF, LF or a lone CR, as old Mac programs write), so the head
// never holds more rows than lines.
QStringView head_lines(QStringView text) {
    qsizetype end = 0;
    for (int lines = 0; end < text.size() && lines < TABLE_HEADER_SEARCH_ROWS * 4; ++lines) {
        qsizetype next = end;
        while (next < text.size() && text[next] != u'\n' && text[next] != u'\r') ++next;
        if (next < text.size() && text[next] == u'\r' && next + 1 < text.size() && text[next + 1] == u'\n') ++next;
        end = std::min(next + 1, text.size());
    }
    return text.left(end);
}

}  // namespace

QChar csv_separator(QStringView text, const std::function<bool(const QString&)>& is_header_name) {
    const QStringView head = head_lines(text);
    for (const char16_t separator : kSeparators) {
        const TableCells cells = parse_csv(head, 256, TABLE_HEADER_SEARCH_ROWS * 4, separator);
        const std::size_t rows = std::min<std::size_t>(cells.rows.size(), TABLE_HEADER_SEARCH_ROWS);
        for (std::size_t r = 0; r < rows; ++r) {
            // A line with a single cell is split by none of the separators.
            if (cells.rows[r].size() < 2) continue;
            if (std::any_of(cells.rows[r].begin(), cells.rows[r].end(), is_header_name)) return separator;
        }
    }
    // No header: the separator the first line that holds one holds most of, outside quotes.
    for (qsizetype start = 0; start < head.size();) {
        qsizetype end = head.indexOf(u'\n', start);
        if (end < 0) end = head.size();
        qsizetype counts[3] = {0, 0, 0};
        bool quoted = false;
        for (qsizetype i = start; i < end; ++i) {
            if (head[i] == u'"') quoted = !quoted;
            for (int k = 0; k < 3 && !quoted; ++k) counts[k] += head[i] == kSeparators[k];
        }
        // For a;b;"c,d" the counts are 0, 2, 0 and the semicolon wins. A tie goes to the earlier
        // candidate, the comma first.
        const auto most = std::max_element(std::begin(counts), std::end(counts));
        if (*most > 0) return QChar(kSeparators[most - std::begin(counts)]);
        start = end + 1;
    }
    return u',';
}

TableCells parse_csv(QStringView text, int max_columns, int max_rows, QChar separator) {
    TableCells out;
    QStringList row;
    QString field;
    bool in_quotes = false;
    bool row_started = false;  // something of the current row was read
    int line = 1, row_line = 1;
    int column = 0;
    const qsizetype n = text.size();
    auto end_field = [&] {
        if (row.size() < max_columns) {
            row << field;
        } else if (!trim_ws(field).isEmpty() && static_cast<int>(out.rows.size()) < TABLE_HEADER_SEARCH_ROWS &&
                   out.beyond_cap.size() < 64) {
            // out.rows has not grown yet, so its size is the index this row will get.
            out.beyond_cap.push_back({static_cast<int>(out.rows.size()), column, field});
        }
        ++column;
        field.clear();
    };
    auto end_row = [&] {
        // Keeping such a row also keeps its recorded index true: were it dropped, the next row
        // would take that index.
        end_field();
        // A row whose only text lies beyond the cap is kept for the header it may hold.
        const bool beyond = !out.beyond_cap.empty() && out.beyond_cap.back().row_index == static_cast<int>(out.rows.size());
        if (beyond || !std::all_of(row.begin(), row.end(), [](const QString& c) { return trim_ws(c).isEmpty(); })) {
            // Blank rows never get here, so they don't count towards max_rows.
            if (static_cast<int>(out.rows.size()) >= max_rows) throw TableError(QStringLiteral("超过 %1 行").arg(max_rows));
            out.rows.push_back(std::move(row));
            out.row_numbers.push_back(row_line);
        }
        row = {};
        row_started = false;
        column = 0;
        row_line = line;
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
                // A quoted CR LF counts as one line: the CR is passed over and the LF counted,
                // though both stay in the field.
                if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text[i + 1] == u'\n'))) ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            in_quotes = true;
            row_started = true;
        } else if (c == separator) {
            end_field();
            row_started = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            // Must come before end_row, which takes line as the next row's start. With a line
            // break quoted inside row 1, the next row is numbered 3.
            ++line;
            end_row();
        } else {
            field += c;
            row_started = true;
        }
    }
    // Closes a last row that has no line break after it.
    if (row_started || !field.isEmpty() || !row.isEmpty()) end_row();
    return out;
}

}  // namespace lt
