#include "titles/title_table.h"

#include "common/parse.h"
#include "titles/csv_table.h"
#include "titles/table_error.h"
#include "titles/text_decoding.h"
#include "titles/title_files.h"
#include "titles/xlsx_table.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace lt {

namespace {

// The columns every table may have; the columns of the fields a table may set follow them.
enum Column { Main, Sub, Name, Video, FixedColumns };

const char16_t* const kFixedColumnNames[FixedColumns] = {u"主标题", u"副标题", u"文件名", u"视频"};

// The fields a table's row may set, in the field table's order, each with its column
// FixedColumns + its index here.
const std::vector<const CfgField*>& row_set_fields() {
    static const std::vector<const CfgField*> fields = [] {
        std::vector<const CfgField*> found;
        for (const CfgField& f : cfg_fields())
            if (f.set_by_table_rows()) found.push_back(&f);
        return found;
    }();
    return fields;
}

int column_count() { return FixedColumns + static_cast<int>(row_set_fields().size()); }

QString column_name(int column) {
    return QString::fromUtf16(column < FixedColumns ? kFixedColumnNames[column]
                                                    : row_set_fields()[static_cast<std::size_t>(column - FixedColumns)]->table_column);
}

// Byte-order marks in front of a text: a file saved twice with one, or a cell pasted from one.
QString without_leading_marks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QChar(0xFEFF)) ++i;
    return text.mid(i);
}

std::optional<int> column_named(const QString& header) {
    const QString h = trim_ws(without_leading_marks(header));
    if (h == u"标题") return Main;
    for (int c = 0; c < column_count(); ++c)
        if (h == column_name(c)) return c;
    return std::nullopt;
}

// A cell is one line of a title, as a title file's line is: its first line that holds more
// than white space, trimmed and cut to the length a title file allows.
QString cell_line(const QString& cell) {
    for (const QString& raw : cell.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        QString line = trim_ws(raw);
        if (line.isEmpty()) continue;
        if (line.size() > TITLE_LINE_MAX_CHARS) {
            qsizetype keep = TITLE_LINE_MAX_CHARS;
            if (line[keep - 1].isHighSurrogate()) --keep;
            line = trim_ws(line.left(keep));
        }
        return line;
    }
    return {};
}

// The 文件名 cell as a file name: a ".png" ending is dropped, and characters that would leave
// the output folder or that Windows refuses in names become "_", so the name stays one file
// inside the output folder.
QString output_name_from_cell(const QString& cell) {
    QString name = cell_line(cell);
    if (name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) name = trim_ws(name.chopped(4));
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c)) c = u'_';
    }
    if (name == u"." || name == u"..") return {};
    return name;
}

QByteArray read_capped(const QString& path) {
    const QFileInfo info(literal_path(path));
    if (!info.isFile()) throw TableError(info.exists() ? QStringLiteral("不是普通文件") : QStringLiteral("文件不存在"));
    QFile f(literal_path(path));
    if (!f.open(QIODevice::ReadOnly)) throw TableError(QStringLiteral("无法打开文件"));
    QByteArray bytes = f.read(TABLE_FILE_MAX_BYTES + 1);
    if (bytes.size() > TABLE_FILE_MAX_BYTES)
        throw TableError(QStringLiteral("文件超过 %1 MiB").arg(TABLE_FILE_MAX_BYTES >> 20));
    return bytes;
}

// Bytes that are a workbook of another kind than the name says: refused by what they are.
void check_file_kind(const QByteArray& bytes, const QString& name) {
    const bool zip = bytes.startsWith("PK\x03\x04");
    const bool ole = bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    // An encrypted workbook is an OLE container whose directory names its encrypted package.
    const QByteArray encrypted = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    if (ole && bytes.contains(encrypted))
        throw TableError(QStringLiteral("%1 是设有密码保护的工作簿，请在 Excel 或 WPS 中取消密码后再打开。").arg(name));
    if (ole)
        throw TableError(QStringLiteral("%1 实际是旧版 Excel 工作簿（.xls），请在 Excel 或 WPS 中另存为 .xlsx 或 CSV。").arg(name));
    if (zip && path_extension(name).toLower() == u".csv")
        throw TableError(QStringLiteral("%1 实际是 Excel 工作簿，请以 .xlsx 打开或另存为 CSV。").arg(name));
}

}  // namespace

bool is_table_path(const QString& path) {
    const QString ext = path_extension(path).toLower();
    return ext == u".csv" || ext == u".xlsx";
}

TitleTable title_table_from_cells(const TableCells& cells, const QString& table_name) {
    TitleTable table;
    std::vector<std::optional<int>> where(static_cast<std::size_t>(column_count()));
    // The header is the first of the first rows that names a column; rows above it (a sheet's
    // own title, a blank line) are not titles. Without one, every row is data.
    std::optional<std::size_t> header;
    const std::size_t search = std::min<std::size_t>(cells.rows.size(), TABLE_HEADER_SEARCH_ROWS);
    for (std::size_t r = 0; r < search && !header; ++r) {
        const QStringList& row = cells.rows[r];
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (const auto c = column_named(row[i]); c && !where[static_cast<std::size_t>(*c)]) {
                where[static_cast<std::size_t>(*c)] = static_cast<int>(i);
                header = r;
            }
        }
        // 主标题 wins over 标题 wherever it stands.
        for (qsizetype i = 0; i < row.size() && header; ++i)
            if (trim_ws(without_leading_marks(row[i])) == u"主标题") where[Main] = static_cast<int>(i);
    }
    // A header name past the column cap would be lost, and its column read as empty.
    for (const TableCell& c : cells.beyond_cap) {
        if (header && c.row_index > static_cast<int>(*header)) continue;
        const auto named = column_named(c.text);
        if (named && !where[static_cast<std::size_t>(*named)])
            throw TableError(QStringLiteral("表头“%1”在第 %2 列，超出了读取的前 %3 列")
                                 .arg(trim_ws(without_leading_marks(c.text)), column_letters(c.column))
                                 .arg(TABLE_MAX_COLUMNS));
    }
    if (!header) {
        where[Main] = 0;
        where[Sub] = 1;
    }
    auto cell = [&](const QStringList& row, int c) -> QString {
        const std::optional<int>& at = where[static_cast<std::size_t>(c)];
        return at && *at < row.size() ? row[*at] : QString();
    };
    // The first fault of each row in a column that is read, with the column's name.
    std::map<std::size_t, QString> row_faults;
    for (const TableCell& f : cells.faults) {
        for (int c = 0; c < column_count(); ++c) {
            if (where[static_cast<std::size_t>(c)] != f.column || row_faults.count(static_cast<std::size_t>(f.row_index))) continue;
            row_faults[static_cast<std::size_t>(f.row_index)] = column_name(c) + QStringLiteral("：") + f.text;
        }
    }
    int number = 0;
    for (std::size_t r = header ? *header + 1 : 0; r < cells.rows.size(); ++r) {
        const QStringList& row = cells.rows[r];
        const auto fault = row_faults.find(r);
        if (fault == row_faults.end() &&
            std::all_of(row.begin(), row.end(), [](const QString& c) { return trim_ws(c).isEmpty(); }))
            continue;
        if (number >= TABLE_MAX_ROWS) throw TableError(QStringLiteral("超过 %1 行").arg(TABLE_MAX_ROWS));
        ++number;
        if (fault != row_faults.end()) {
            table.skipped << QStringLiteral("%1 第 %2 行 %3，已跳过。").arg(table_name).arg(cells.row_number(r)).arg(fault->second);
            continue;
        }
        TableRow out;
        out.number = number;
        out.titles = {cell_line(cell(row, Main)), cell_line(cell(row, Sub))};
        if (out.titles.main_title.isEmpty()) continue;
        out.output_stem = output_name_from_cell(cell(row, Name));
        if (out.output_stem.isEmpty())
            out.output_stem = QStringLiteral("%1_%2").arg(file_stem(table_name)).arg(number, 3, 10, QLatin1Char('0'));
        for (std::size_t i = 0; i < row_set_fields().size(); ++i)
            if (QString v = cell_line(cell(row, FixedColumns + static_cast<int>(i))); !v.isEmpty())
                out.own_values.push_back({row_set_fields()[i], std::move(v)});
        out.video = trim_ws(cell(row, Video));
        table.rows.push_back(std::move(out));
    }
    return table;
}

TitleTable read_title_table(const QString& path) {
    const QByteArray bytes = read_capped(path);
    const QString name = file_name(path);
    check_file_kind(bytes, name);
    TitleTable table;
    TableCells cells;
    if (path_extension(path).toLower() == u".xlsx") {
        cells = read_xlsx(bytes, TABLE_MAX_COLUMNS, TABLE_MAX_ROWS);
    } else {
        const DecodedText decoded = decode_text(bytes);
        const QString text = without_leading_marks(decoded.text);
        const QChar separator = csv_separator(text, [](const QString& cell) { return column_named(cell).has_value(); });
        cells = parse_csv(text, TABLE_MAX_COLUMNS, TABLE_MAX_ROWS, separator);
        if (const QString notice = encoding_notice(decoded.encoding); !notice.isEmpty()) table.notices << notice;
    }
    TitleTable read = title_table_from_cells(cells, name);
    table.rows = std::move(read.rows);
    table.skipped = std::move(read.skipped);
    if (table.rows.empty() && !table.skipped.isEmpty())
        throw TableError(QStringLiteral("含主标题的行都有无法读取的单元格，第一处：%1").arg(table.skipped.front()));
    if (table.rows.empty()) throw TableError(QStringLiteral("没有含主标题的行"));
    return table;
}

QString table_error_text(const QString& path, const QString& reason) {
    return QStringLiteral("无法读取表格：%1（%2）").arg(path, reason);
}

}  // namespace lt
