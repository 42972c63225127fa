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

// Checks how cells become title rows, first from cells built in memory through
// title_table_from_cells, then from real files through read_title_table. Results pass through
// rows_text, so one expected string covers a row's number, output name, both titles and three
// tags. Tables that are refused throw TableError, which a local lambda turns into the box text for
// comparison. File cases reuse names inside one temporary folder, so each file has to be read
// before the next is written. PrintTo stays in the global namespace with QString, where
// GoogleTest's argument-dependent lookup finds it and prints failures as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

// One row as text: "{number} {stem}: {main} / {sub} [{left}|{seal}|{right}]", absent tags as "-".
QString row_text(const TableRow& r) {
    // Matches by the address of the field table's entry, so own.field must point into that table;
    // a pointer to a copied CfgField would make every tag print as "-". A stored but empty value
    // would print as nothing, which keeps it distinct from a tag that was never stored.
    auto tag = [&](TextMember member) {
        for (const TableRow::OwnValue& own : r.own_values)
            if (own.field == &cfg_field(member)) return own.text;
        return QStringLiteral("-");
    };
    // One arg call with all seven strings fills the markers in a single pass, so a title that
    // itself contains "%1" is not substituted again.
    return QStringLiteral("%1 %2: %3 / %4 [%5|%6|%7]")
        .arg(QString::number(r.number), r.output_stem, r.titles.main_title, r.titles.sub_title,
             tag(&StickerConfig::left_tag), tag(&StickerConfig::seal_text), tag(&StickerConfig::right_tag));
}

QStringList rows_text(const std::vector<TableRow>& rows) {
    QStringList out;
    for (const TableRow& r : rows) out << row_text(r);
    return out;
}

// Fills in only the rows; faults keep their default, so these cases never exercise the skipping of
// faulty cells.
TableCells cells_of(std::vector<QStringList> rows) {
    TableCells cells;
    cells.rows = std::move(rows);
    return cells;
}

// The expected rows are written in the row_text format, with an empty subtitle leaving two spaces
// before the bracket.
struct CellsCase {
    const char* what;
    std::vector<QStringList> cells;
    QStringList rows;
};

TEST(TitleTableTest, RowsFromCells) {
    // In the first case the third data row has no main title: it is dropped but keeps its number,
    // so the next row is 4. That row also shows a title cut at its line break and "a/b" made into
    // "a_b" for the file name. A wholly blank row, even one holding just an ideographic space,
    // takes no number, so 甲 is still 1 in the blank-row case.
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
        // The file name is passed only as text here and nothing is opened; its base name supplies
        // the fallback 片单_001 when a row has no usable name of its own.
        EXPECT_EQ(rows_text(title_table_from_cells(cells_of(c.cells), QStringLiteral("片单.csv")).rows), c.rows);
    }
}

// Every field the field table lets a table set is read from its own column, by the column's
// name, and only where its cell is filled.
TEST(TitleTableTest, EachFieldATableMaySetComesFromItsColumn) {
    // Counts the fields really tested, since the loop would otherwise pass without checking
    // anything if no field were settable.
    int settable = 0;
    // Must iterate by reference: the address of field is compared below with the pointer stored in
    // the row, and a copy would have a different address.
    for (const CfgField& field : cfg_fields()) {
        if (!field.set_by_table_rows()) continue;
        ++settable;
        const QString column = QString::fromUtf16(field.table_column);
        SCOPED_TRACE(field.key);
        // The column under test sits between an unknown one and the main title, so a value taken
        // by fixed position would show up as wrong. Its first cell is padded with spaces to prove
        // trimming, and its second is empty to prove that nothing is stored for it.
        const TitleTable table = title_table_from_cells(
            cells_of({{"备注", column, "主标题"}, {"x", " 本行的值 ", "甲"}, {"y", "", "乙"}}), "片单.csv");
        // ASSERT rather than EXPECT, because the lines below index into these vectors and would
        // read past the end if they were short.
        ASSERT_EQ(table.rows.size(), 2u);
        ASSERT_EQ(table.rows[0].own_values.size(), 1u);
        EXPECT_EQ(table.rows[0].own_values[0].field, &field);
        EXPECT_EQ(table.rows[0].own_values[0].text, QStringLiteral("本行的值"));
        EXPECT_TRUE(table.rows[1].own_values.empty());
    }
    // A field gaining or losing its table column changes this count; row_text prints exactly these
    // three tags and would need the same change.
    EXPECT_EQ(settable, 3);  // 底部左, 底部右, 印章字
}

TEST(TitleTableTest, RowNumbersHaveAtLeastThreeDigits) {
    // The header takes the first row, so the 1001 rows of cells built here give 1000 titles.
    std::vector<QStringList> cells{{"主标题"}};
    for (int i = 0; i < 1000; ++i) cells.push_back({QStringLiteral("题%1").arg(i)});
    const auto rows = title_table_from_cells(cells_of(cells), QStringLiteral("片单.csv")).rows;
    ASSERT_EQ(rows.size(), 1000u);
    // Index 8 is the ninth row, padded to 009, while index 999 is the thousandth and widens to
    // four digits instead of being cut.
    EXPECT_EQ(rows[8].output_stem, QStringLiteral("片单_009"));
    EXPECT_EQ(rows[999].output_stem, QStringLiteral("片单_1000"));
}

// Shared by two tests that use it differently. In the first, name is the file name to write and
// rows the expected result; in the second, name only describes the case, the file is always
// 片单.csv, and rows stays empty because one expected row fits all cases.
struct FileCase {
    const char* name;
    QByteArray bytes;
    QStringList rows;
    QStringList notices;
};

TEST(TitleTableTest, TablesAsSpreadsheetProgramsSaveThem) {
    // The subtitle holds a comma inside quotes, so a reader that splits without regard to quoting
    // would shift 振兴 out of the seal column.
    const QString csv = QStringLiteral("主标题,副标题,印章字\r\n乡村振兴,\"第一集,上\",振兴\r\n");
    const QStringList rows{"1 片单_001: 乡村振兴 / 第一集,上 [-|振兴|-]"};
    // The same table in five forms must give the same row; only the notice differs. GBK bytes are
    // reported as GB18030, its superset. In the workbook the cells hold indexes into the string
    // list: 0 to 2 are the header, 3 to 5 the data row.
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

TEST(TitleTableTest, SeparatorsAndEncodingsAsChineseWindowsSavesThem) {
    // A single arg call replaces every %1, so all four separators change together while the comma
    // inside the quoted subtitle stays. With semicolons or tabs, that comma must not be mistaken
    // for the separator.
    auto table = [](QChar sep) {
        return QStringLiteral("主标题%1副标题%1印章字\r\n乡村振兴%1\"第一集,上\"%1振兴\r\n").arg(sep);
    };
    const QString comma = table(u','), semicolon = table(u';'), tab = table(u'\t');
    const QString utf16 = QStringLiteral("不是 UTF-8 编码，已按 UTF-16 读取。");
    const QString gb = QStringLiteral("不是 UTF-8 编码，已按 GB18030 读取。");
    // The UTF-32 marks need an explicit length of 4 because they contain zero bytes, at which a
    // plain C string would end. The little-endian one also starts with the UTF-16 LE mark, so
    // testing for the shorter mark first would choose the wrong encoding. In the last case the
    // title line and blank line come before the header and do not count towards the row number.
    const std::vector<FileCase> cases = {
        {"semicolons (European settings)", semicolon.toUtf8(), {}, {}},
        {"tabs, UTF-16 LE with a mark (Excel's Unicode 文本)", "\xFF\xFE" + test::encode_text(tab, "UTF-16LE"), {}, {utf16}},
        {"UTF-16 LE without a mark", test::encode_text(semicolon, "UTF-16LE"), {}, {utf16}},
        {"UTF-16 BE without a mark", test::encode_text(tab, "UTF-16BE"), {}, {utf16}},
        {"UTF-32 LE with a mark", QByteArray("\xFF\xFE\0\0", 4) + test::encode_text(comma, "UTF-32LE"), {},
         {QStringLiteral("不是 UTF-8 编码，已按 UTF-32 读取。")}},
        {"UTF-32 BE with a mark", QByteArray("\0\0\xFE\xFF", 4) + test::encode_text(comma, "UTF-32BE"), {},
         {QStringLiteral("不是 UTF-8 编码，已按 UTF-32 读取。")}},
        {"a UTF-8 mark in front of GBK", "\xEF\xBB\xBF" + test::encode_text(comma, "GBK"), {}, {gb}},
        {"a mark written twice", "\xEF\xBB\xBF\xEF\xBB\xBF" + comma.toUtf8(), {}, {}},
        {"a title line and a blank line above the header",
         QStringLiteral("2024 乡村系列 片单,,\r\n,,\r\n").toUtf8() + comma.toUtf8(), {}, {}},
    };
    QTemporaryDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TitleTable read = read_title_table(test::write_file(dir.filePath("片单.csv"), c.bytes));
        EXPECT_EQ(rows_text(read.rows), QStringList{"1 片单_001: 乡村振兴 / 第一集,上 [-|振兴|-]"});
        EXPECT_EQ(read.notices, c.notices);
    }
}

// The text goes into the XML unescaped, so callers must not pass a bare "&" or "<".
QByteArray inline_cell(const char* ref, const QString& text) {
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(QString::fromLatin1(ref), text).toUtf8();
}

// Fixes the layout for the sheets below: A is the main title, B the subtitle, C the file name, and
// D has no header.
const QByteArray kHeader = "<row r=\"1\">" + inline_cell("A1", "主标题") + inline_cell("B1", "副标题") + inline_cell("C1", "文件名") + "</row>";

TEST(TitleTableTest, SheetsAsPeopleLayThemOut) {
    QTemporaryDir dir;
    // Each call overwrites the same workbook, which works because the returned table is complete
    // before the next call. The constant name also fixes the 片单 prefix in fallback names and
    // messages.
    auto read = [&](const test::ZipParts& parts) { return read_title_table(test::write_file(dir.filePath("片单.xlsx"), test::zip_bytes(parts))); };

    // A merged title line and a blank row above the header.
    const TitleTable titled = read(test::workbook_parts("<row r=\"1\">" + inline_cell("A1", "2024 乡村系列 片单") + "</row><row r=\"2\"/>"
                                              "<row r=\"3\">" + inline_cell("A3", "主标题") + inline_cell("B3", "副标题") +
                                              inline_cell("C3", "文件名") + "</row><row r=\"4\">" + inline_cell("A4", "乡村振兴") +
                                              inline_cell("C4", "第一集") + "</row>"));
    EXPECT_EQ(rows_text(titled.rows), QStringList{"1 第一集: 乡村振兴 /  [-|-|-]"});

    // Numbers under the cell's format: a date, a literal text around a number, leading zeros, a percentage.
    test::ZipParts formatted = test::workbook_parts(kHeader + "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45292</v></c><c r=\"B2\" s=\"2\"><v>7</v></c>"
                                                    "<c r=\"C2\" s=\"3\"><v>1</v></c></row>"
                                                    "<row r=\"3\"><c r=\"A3\" s=\"4\"><v>0.5</v></c><c r=\"B3\" s=\"5\"><v>45366</v></c></row>");
    // A cell's s attribute is a zero-based index into cellXfs, whose entry names the number
    // format. So s="1" leads to 164 and turns 45292 into 2024/1/1, and s="3" leads to 166 and
    // turns 1 into 001. Formats 9 and 31 are built in and need no numFmt entry.
    formatted.push_back({"xl/styles.xml",
                         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"3\">"
                         "<numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/><numFmt numFmtId=\"165\" formatCode=\"&quot;第&quot;0&quot;集&quot;\"/>"
                         "<numFmt numFmtId=\"166\" formatCode=\"000\"/></numFmts><cellXfs count=\"6\"><xf numFmtId=\"0\"/>"
                         "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"9\"/><xf numFmtId=\"31\"/></cellXfs></styleSheet>"});
    EXPECT_EQ(rows_text(read(formatted).rows),
              (QStringList{"1 001: 2024/1/1 / 第7集 [-|-|-]", "2 片单_002: 50% / 2024年3月15日 [-|-|-]"}));

    // Error values and formulas saved without their result: the row is skipped and named.
    const TitleTable faults = read(test::workbook_parts(
        kHeader + "<row r=\"2\">" + inline_cell("A2", "乡村振兴") + "</row>"
                  "<row r=\"5\"><c r=\"A5\" t=\"e\"><v>#N/A</v></c>" + inline_cell("B5", "第二集") + "</row>"
                  "<row r=\"6\">" + inline_cell("A6", "非遗传承") + "<c r=\"B6\"><f>A1&amp;\"集\"</f></c></row>"
                  "<row r=\"7\">" + inline_cell("A7", "老街记忆") + "<c r=\"D7\" t=\"e\"><v>#DIV/0!</v></c></row>"));
    // Sheet rows 2, 5, 6 and 7 are numbered 1 to 4, and the two skipped rows keep numbers 2 and 3,
    // so 老街记忆 comes out as 片单_004. Its error value in D7 does no harm because that column has no
    // header.
    EXPECT_EQ(rows_text(faults.rows), (QStringList{"1 片单_001: 乡村振兴 /  [-|-|-]", "4 片单_004: 老街记忆 /  [-|-|-]"}));
    // Messages give the sheet's own row numbers, 5 and 6, not the title numbers 2 and 3, so a user
    // can find the cell in the spreadsheet.
    EXPECT_EQ(faults.skipped, (QStringList{"片单.xlsx 第 5 行 主标题：单元格是错误值 #N/A，已跳过。",
                                           "片单.xlsx 第 6 行 副标题：公式没有保存计算结果，已跳过。"}));
}

TEST(TitleTableTest, UnreadableTablesGiveTheBoxText) {
    QTemporaryDir dir;
    const QString no_titles = test::write_file(dir.filePath("空.csv"), "主标题,副标题\r\n,只有副标题\r\n");
    const QString not_zip = test::write_file(dir.filePath("坏.xlsx"), "主标题,副标题\r\n");
    const QString missing = dir.filePath("无.csv");
    // Returns "(read)" when nothing is thrown, so a table accepted by mistake appears as a text
    // mismatch. Any exception other than TableError escapes and fails the test.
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

    // Files that are another kind of workbook than their name says, named for what they are.
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The 8 signature bytes and 504 zeros fill 512 bytes, the size of a compound file's header;
    // after it comes the entry name EncryptedPackage in UTF-16 LE, 16 characters in 32 bytes. The
    // old-format file below lacks that name, which is all that separates the two messages.
    const QByteArray encrypted = ole + QByteArray(504, '\0') + QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    const QString renamed = test::write_file(dir.filePath("片单.csv"), test::zip_bytes(test::workbook_parts("")));
    const QString old_format = test::write_file(dir.filePath("旧片单.xlsx"), ole + QByteArray(504, '\0'));
    const QString locked = test::write_file(dir.filePath("加密.xlsx"), encrypted);
    EXPECT_EQ(box(renamed), QStringLiteral("无法读取表格：%1（片单.csv 实际是 Excel 工作簿，请以 .xlsx 打开或另存为 CSV。）").arg(renamed));
    EXPECT_EQ(box(old_format),
              QStringLiteral("无法读取表格：%1（旧片单.xlsx 实际是旧版 Excel 工作簿（.xls），请在 Excel 或 WPS 中另存为 .xlsx 或 CSV。）").arg(old_format));
    EXPECT_EQ(box(locked),
              QStringLiteral("无法读取表格：%1（加密.xlsx 是设有密码保护的工作簿，请在 Excel 或 WPS 中取消密码后再打开。）").arg(locked));

    // A header past the column cap is named, not read as a table without a header; a sheet
    // whose every title row is faulty says so rather than that it has none.
    const QString wide = test::write_file(
        dir.filePath("宽.xlsx"), test::zip_bytes(test::workbook_parts("<row r=\"1\">" + inline_cell("BZ1", "主标题") + "</row><row r=\"2\">" +
                                                                      inline_cell("BZ2", "乡村振兴") + "</row>")));
    const QString all_faulty = test::write_file(
        dir.filePath("错.xlsx"), test::zip_bytes(test::workbook_parts(kHeader + "<row r=\"2\"><c r=\"A2\" t=\"e\"><v>#REF!</v></c></row>")));
    EXPECT_EQ(box(wide), QStringLiteral("无法读取表格：%1（表头“主标题”在第 BZ 列，超出了读取的前 64 列）").arg(wide));
    // Seventy commas put the header in column 71, which is BS (2 × 26 + 19), so the cap of 64
    // applies to CSV as well as to workbooks.
    const QString wide_csv = test::write_file(dir.filePath("宽.csv"), (QString(70, u',') + "主标题\r\n" + QString(70, u',') + "乡村振兴\r\n").toUtf8());
    EXPECT_EQ(box(wide_csv), QStringLiteral("无法读取表格：%1（表头“主标题”在第 BS 列，超出了读取的前 64 列）").arg(wide_csv));
    // The reason quotes the first skipped row's message whole, including its closing 已跳过。
    EXPECT_EQ(box(all_faulty),
              QStringLiteral("无法读取表格：%1（含主标题的行都有无法读取的单元格，第一处：错.xlsx 第 2 行 主标题：单元格是错误值 #REF!，已跳过。）")
                  .arg(all_faulty));
}

}  // namespace
}  // namespace lt
