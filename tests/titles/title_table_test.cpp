// Table rows as titles: the columns found by their header, the output names, the per-row tags,
// and tables read from .csv and .xlsx files or refused with the box's text.

#include "support/encoded_text.h"
#include "support/temp_home.h"
#include "support/xlsx_writer.h"
#include "titles/table_error.h"
#include "titles/title_table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

// One row as text: "{number} {stem}: {main} / {sub} [{left}|{seal}|{right}]", absent tags as "-".
QString row_text(const TableRow& r) {
    auto tag = [](const std::optional<QString>& t) { return t ? *t : QStringLiteral("-"); };
    return QStringLiteral("%1 %2: %3 / %4 [%5|%6|%7]")
        .arg(QString::number(r.number), r.output_stem, r.titles.main_title, r.titles.sub_title, tag(r.left_tag),
             tag(r.seal_text), tag(r.right_tag));
}

QStringList rows_text(const std::vector<TableRow>& rows) {
    QStringList out;
    for (const TableRow& r : rows) out << row_text(r);
    return out;
}

struct CellsCase {
    const char* what;
    std::vector<QStringList> cells;
    QStringList rows;
};

TEST(TitleTableTest, RowsFromCells) {
    const std::vector<CellsCase> cases = {
        {"header names in any order, trimmed, others ignored",
         {{" 备注 ", "副标题", " 主标题", "文件名", "底部左", "印章字", "底部右"},
          {"x", "第一集", "乡村振兴", "", "", "", ""},
          {"y", "", "  非遗传承 ", " 非遗.PNG ", "纪录片", "非遗", "2024"},
          {"z", "没有主标题", "", "", "", "", ""},
          {"w", "", "老街\n第二行", "a/b", "", "", ""}},
         {"1 片单_001: 乡村振兴 / 第一集 [-|-|-]", "2 非遗: 非遗传承 /  [纪录片|非遗|2024]",
          "4 a_b: 老街 /  [-|-|-]"}},
        {"标题 names the main column", {{"标题", "副标题"}, {"甲", "乙"}}, {"1 片单_001: 甲 / 乙 [-|-|-]"}},
        {"主标题 wins over 标题", {{"标题", "主标题"}, {"甲", "乙"}}, {"1 片单_001: 乙 /  [-|-|-]"}},
        {"a first row with no known name is data", {{"乡村振兴", "第一集", "多余"}, {"非遗传承"}},
         {"1 片单_001: 乡村振兴 / 第一集 [-|-|-]", "2 片单_002: 非遗传承 /  [-|-|-]"}},
        {"blank rows are not counted", {{"主标题"}, {""}, {"　"}, {"甲"}}, {"1 片单_001: 甲 /  [-|-|-]"}},
        {"names that cannot be a file fall back to the row", {{"主标题", "文件名"}, {"甲", ".."}, {"乙", ".png"}},
         {"1 片单_001: 甲 /  [-|-|-]", "2 片单_002: 乙 /  [-|-|-]"}},
    };
    for (const CellsCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows_text(table_rows_from_cells(c.cells, QStringLiteral("片单"))), c.rows);
    }
}

TEST(TitleTableTest, RowNumbersHaveAtLeastThreeDigits) {
    std::vector<QStringList> cells{{"主标题"}};
    for (int i = 0; i < 1000; ++i) cells.push_back({QStringLiteral("题%1").arg(i)});
    const auto rows = table_rows_from_cells(cells, QStringLiteral("片单"));
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows[8].output_stem, QStringLiteral("片单_009"));
    EXPECT_EQ(rows[999].output_stem, QStringLiteral("片单_1000"));
}

struct FileCase {
    const char* name;
    QByteArray bytes;
    QStringList rows;
    QStringList notices;
};

TEST(TitleTableTest, TablesAsSpreadsheetProgramsSaveThem) {
    const QString csv = QStringLiteral("主标题,副标题,印章字\r\n乡村振兴,\"第一集,上\",振兴\r\n");
    const QStringList rows{"1 片单_001: 乡村振兴 / 第一集,上 [-|振兴|-]"};
    const std::vector<FileCase> cases = {
        {"片单.csv", "\xEF\xBB\xBF" + csv.toUtf8(), rows, {}},  // Excel's CSV UTF-8
        {"片单.csv", csv.toUtf8(), rows, {}},                   // WPS
        {"片单.csv", test::encode_text(csv, "GBK"), rows, {QStringLiteral("不是 UTF-8 编码，已按 GB18030 读取。")}},  // Excel's CSV on Chinese Windows
        {"片单.CSV", "\xFF\xFE" + test::encode_text(csv, "UTF-16LE"), rows, {QStringLiteral("不是 UTF-8 编码，已按 UTF-16 读取。")}},
        {"片单.xlsx",
         test::zip_bytes(test::workbook_parts("<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c></row>"
                                              "<row><c t=\"s\"><v>3</v></c><c t=\"s\"><v>4</v></c><c t=\"s\"><v>5</v></c></row>",
                                              {"主标题", "副标题", "印章字", "乡村振兴", "第一集,上", "振兴"})),
         rows,
         {}},
    };
    QTemporaryDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TitleTable table = read_title_table(test::write_file(dir.filePath(c.name), c.bytes));
        EXPECT_EQ(rows_text(table.rows), c.rows);
        EXPECT_EQ(table.notices, c.notices);
    }
}

TEST(TitleTableTest, UnreadableTablesGiveTheBoxText) {
    QTemporaryDir dir;
    const QString no_titles = test::write_file(dir.filePath("空.csv"), "主标题,副标题\r\n,只有副标题\r\n");
    const QString not_zip = test::write_file(dir.filePath("坏.xlsx"), "主标题,副标题\r\n");
    const QString missing = dir.filePath("无.csv");
    auto box = [](const QString& path) {
        try {
            read_title_table(path);
        } catch (const TableError& e) {
            return table_error_text(path, e.reason_text);
        }
        return QStringLiteral("(read)");
    };
    EXPECT_EQ(box(no_titles), QStringLiteral("无法读取表格：%1（没有含主标题的行）").arg(no_titles));
    EXPECT_EQ(box(not_zip), QStringLiteral("无法读取表格：%1（不是有效的 XLSX 文件）").arg(not_zip));
    EXPECT_EQ(box(missing), QStringLiteral("无法读取表格：%1（文件不存在）").arg(missing));
}

}  // namespace
}  // namespace lt
