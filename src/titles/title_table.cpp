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

namespace lt {

namespace {

enum Column { Main, Sub, Name, Left, Right, Seal, Video, ColumnCount };

std::optional<Column> column_named(const QString& header) {
    const QString h = trim_ws(header);
    if (h == u"主标题" || h == u"标题") return Main;
    if (h == u"副标题") return Sub;
    if (h == u"文件名") return Name;
    if (h == u"底部左") return Left;
    if (h == u"底部右") return Right;
    if (h == u"印章字") return Seal;
    if (h == u"视频") return Video;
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

}  // namespace

bool is_table_path(const QString& path) {
    const QString ext = path_extension(path).toLower();
    return ext == u".csv" || ext == u".xlsx";
}

std::vector<TableRow> table_rows_from_cells(const std::vector<QStringList>& cells, const QString& table_stem) {
    std::vector<TableRow> rows;
    std::optional<int> where[ColumnCount];
    std::size_t first_data = 0;
    if (!cells.empty()) {
        const QStringList& header = cells.front();
        bool named = false;
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (const auto c = column_named(header[i]); c && !where[*c]) {
                where[*c] = static_cast<int>(i);
                named = true;
            }
        }
        // 主标题 wins over 标题 wherever it stands.
        for (qsizetype i = 0; i < header.size(); ++i)
            if (trim_ws(header[i]) == u"主标题") where[Main] = static_cast<int>(i);
        if (named) {
            first_data = 1;
        } else {
            where[Main] = 0;
            where[Sub] = 1;
        }
    }
    auto cell = [&](const QStringList& row, Column c) -> QString {
        return where[c] && *where[c] < row.size() ? row[*where[c]] : QString();
    };
    auto tag = [&](const QStringList& row, Column c) -> std::optional<QString> {
        const QString v = cell_line(cell(row, c));
        return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    };
    int number = 0;
    for (std::size_t r = first_data; r < cells.size(); ++r) {
        const QStringList& row = cells[r];
        if (std::all_of(row.begin(), row.end(), [](const QString& c) { return trim_ws(c).isEmpty(); })) continue;
        if (number >= TABLE_MAX_ROWS) throw TableError(QStringLiteral("超过 %1 行").arg(TABLE_MAX_ROWS));
        ++number;
        TableRow out;
        out.number = number;
        out.titles = {cell_line(cell(row, Main)), cell_line(cell(row, Sub))};
        if (out.titles.main_title.isEmpty()) continue;
        out.output_stem = output_name_from_cell(cell(row, Name));
        if (out.output_stem.isEmpty()) out.output_stem = QStringLiteral("%1_%2").arg(table_stem).arg(number, 3, 10, QLatin1Char('0'));
        out.left_tag = tag(row, Left);
        out.right_tag = tag(row, Right);
        out.seal_text = tag(row, Seal);
        out.video = trim_ws(cell(row, Video));
        rows.push_back(std::move(out));
    }
    return rows;
}

TitleTable read_title_table(const QString& path) {
    const QByteArray bytes = read_capped(path);
    TitleTable table;
    std::vector<QStringList> cells;
    if (path_extension(path).toLower() == u".xlsx") {
        cells = read_xlsx(bytes, TABLE_MAX_COLUMNS, TABLE_MAX_ROWS);
    } else {
        const DecodedText decoded = decode_text(bytes);
        if (const QString notice = encoding_notice(decoded.encoding); !notice.isEmpty()) table.notices << notice;
        cells = parse_csv(decoded.text, TABLE_MAX_COLUMNS, TABLE_MAX_ROWS);
    }
    table.rows = table_rows_from_cells(cells, file_stem(path));
    if (table.rows.empty()) throw TableError(QStringLiteral("没有含主标题的行"));
    return table;
}

QString table_error_text(const QString& path, const QString& reason) {
    return QStringLiteral("无法读取表格：%1（%2）").arg(path, reason);
}

}  // namespace lt
