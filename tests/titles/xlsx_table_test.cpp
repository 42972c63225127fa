// Workbooks made here with libzip, laid out as spreadsheet programs write them: the first
// sheet's cells as text, and damaged or oversized files refused with their reason.

#include "support/xlsx_writer.h"
#include "titles/table_error.h"
#include "titles/xlsx_table.h"

#include <gtest/gtest.h>

#include <ostream>

// Builds workbooks as lists of named parts, zips them in memory and hands the bytes to read_xlsx,
// with no file on disk. Readable workbooks are compared by their rows and recorded cell faults,
// refused ones through reason_of by the reason thrown. Several tests start from workbook_parts and
// patch the result by position, so they depend on its order: index 1 is the workbook, 2 its
// relationships and 3 the first sheet.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

using test::workbook_parts;
using test::zip_bytes;

// The default limits are wide enough for the small workbooks here, so only the row-limit case
// passes its own. "(read)" stands for no refusal and cannot equal an expected reason.
QString reason_of(const QByteArray& bytes, int max_columns = 64, int max_rows = 100) {
    try {
        read_xlsx(bytes, max_columns, max_rows);
    } catch (const TableError& e) {
        return e.reason_text;
    }
    return QStringLiteral("(read)");
}

TEST(XlsxTableTest, FirstSheetCellsAsTheSheetShowsThem) {
    // Row 4 leaves out B4, so the reader has to fill the gap with an empty string to keep the 1 in
    // the third column. XFD is column 16384, far beyond the 64 asked for.
    const QByteArray sheet =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c></row>"
        // An empty row in the middle and a row the sheet leaves out are skipped.
        "<row r=\"2\"/>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>3</v></c><c r=\"C4\"><v>1</v></c>"
        "<c r=\"D4\" t=\"inlineStr\"><is><t>行内</t></is></c></row>"
        // Cells without a reference follow the one before; numbers as the sheet shows them.
        "<row r=\"5\"><c t=\"inlineStr\"><is><r><t>富</t></r><r><t>文本</t></r></is></c><c><v>0.1</v></c>"
        "<c t=\"b\"><v>1</v></c><c t=\"str\"><f>A1</f><v>公式</v></c><c><v>2.5E+3</v></c></row>"
        // A column beyond the cap is ignored, not a row of thousands of cells.
        "<row r=\"6\"><c r=\"A6\"><v>7</v></c><c r=\"XFD6\"><v>9</v></c></row>";
    const QByteArray bytes = zip_bytes(workbook_parts(sheet, {"主标题", "副标题", "文件名", "乡村振兴"}));
    // Six row positions give four rows, since the empty row 2 and the absent row 3 leave no entry.
    // The number 2.5E+3 is written out as 2500 and the boolean 1 as TRUE.
    const std::vector<QStringList> expected = {
        {"主标题", "副标题", "文件名"},
        {"乡村振兴", "", "1", "行内"},
        {"富文本", "0.1", "TRUE", "公式", "2500"},
        {"7"},
    };
    EXPECT_EQ(read_xlsx(bytes, 64, 100).rows, expected);
}

TEST(XlsxTableTest, TheFirstSheetInWorkbookOrderWhateverItsPartIsCalled) {
    test::ZipParts parts = workbook_parts("");
    // The first sheet listed has the higher sheetId and relationship id, so choosing by either
    // number, or by the name sheet1.xml, would open the wrong sheet.
    parts[1].second =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"计划\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"旧\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // One target is relative to the workbook's folder and the other starts with a slash, which
    // means the package root; the sheet that must be read uses the second form.
    parts[2].second =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId7\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>";
    // Only this sheet holds a cell, so reading the other one could not produce the expected text.
    parts.push_back({"xl/worksheets/sheet2.xml",
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                     "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>第二个部件</t></is></c></row></sheetData></worksheet>"});
    EXPECT_EQ(read_xlsx(zip_bytes(parts), 64, 100).rows, (std::vector<QStringList>{{"第二个部件"}}));
}

TEST(XlsxTableTest, TheFirstVisibleWorksheetWithItsPartsFoundThroughTheRelationships) {
    // A hidden sheet of old titles and a chart sheet come first; the strings live in a part of
    // another name, and the workbook itself is not where it usually is.
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    auto sheet = [](const QByteArray& cell) {
        return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">" + cell +
               "</row></sheetData></worksheet>";
    };
    // Each step depends on the one before: the package relationships name book/main.xml, its own
    // relationships sit in book/_rels, and their targets resolve from book/. Sheet rId1 is hidden
    // and rId2 is a chart sheet by its relationship type, which leaves rId3.
    const test::ZipParts parts = {
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"book/main.xml\"/></Relationships>"},
        {"book/main.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"旧\" sheetId=\"1\" state=\"hidden\" r:id=\"rId1\"/><sheet name=\"图\" sheetId=\"2\" r:id=\"rId2\"/>"
         "<sheet name=\"片单\" sheetId=\"3\" r:id=\"rId3\"/></sheets></workbook>"},
        {"book/_rels/main.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"s/old.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "chartsheet\" Target=\"c/chart.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + rel + "worksheet\" Target=\"s/now.xml\"/>"
         "<Relationship Id=\"rId4\" Type=\"" + rel + "sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
        {"book/s/old.xml", sheet("<c r=\"A1\" t=\"inlineStr\"><is><t>旧标题</t></is></c>")},
        {"book/c/chart.xml", "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>"},
        {"book/s/now.xml", sheet("<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>3</v></c>")},
        {"book/strings.xml", "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>乡村振兴</t></si></sst>"},
    };
    const TableCells cells = read_xlsx(zip_bytes(parts), 64, 100);
    EXPECT_EQ(cells.rows, (std::vector<QStringList>{{"乡村振兴"}}));
    // The string table has one entry, so B1's index 3 points at nothing. That is recorded as a
    // fault while the rest of the sheet is still read, instead of refusing the workbook.
    ASSERT_EQ(cells.faults.size(), 1u);
    // Columns in faults count from zero, so 1 means B.
    EXPECT_EQ(cells.faults[0].column, 1);
    EXPECT_EQ(cells.faults[0].text, QStringLiteral("引用的共享字符串 3 不存在"));

    test::ZipParts all_hidden = workbook_parts("");
    // Replaces every occurrence, so each sheet in the workbook becomes hidden; this relies on
    // workbook_parts writing the attribute as exactly r:id=.
    all_hidden[1].second.replace("r:id=", "state=\"veryHidden\" r:id=");
    EXPECT_EQ(reason_of(zip_bytes(all_hidden)), QStringLiteral("工作簿里没有可见的工作表"));
}

TEST(XlsxTableTest, DamagedAndOversizedWorkbooksAreRefusedWithTheirReason) {
    test::ZipParts no_workbook = workbook_parts("");
    no_workbook.erase(no_workbook.begin() + 1);
    test::ZipParts broken_sheet = workbook_parts("<row><c><v>1</v></row>");
    // A small part that unpacks beyond the cap: a zip bomb in miniature.
    test::ZipParts bomb = workbook_parts("");
    // One byte over the limit, so the check is tested at its edge; a run of spaces compresses to
    // very little, and only the unpacked size can give it away.
    bomb[3].second = QByteArray(XLSX_PART_MAX_BYTES + 1, ' ');
    QByteArray rows;
    // Builds four rows for the limit of 3 used below.
    for (int i = 1; i <= 4; ++i) rows += QStringLiteral("<row r=\"%1\"><c><v>%1</v></c></row>").arg(i).toUtf8();

    // Starts with a ZIP entry's signature but has no archive behind it, so checking the first
    // bytes alone would not be enough to refuse it.
    EXPECT_EQ(reason_of("PK\x03\x04 not really"), QStringLiteral("不是有效的 XLSX 文件"));
    EXPECT_EQ(reason_of(QByteArray()), QStringLiteral("不是有效的 XLSX 文件"));
    EXPECT_EQ(reason_of(zip_bytes(no_workbook)), QStringLiteral("不是 Excel 工作簿（缺少 xl/workbook.xml）"));
    // The words after the line number are those of Qt's XML reader, caused by the c element left
    // open when its row closes.
    EXPECT_EQ(reason_of(zip_bytes(broken_sheet)),
              QStringLiteral("xl/worksheets/sheet1.xml 的 XML 有误（第 2 行：Opening and ending tag mismatch.）"));
    EXPECT_EQ(reason_of(zip_bytes(bomb)), QStringLiteral("xl/worksheets/sheet1.xml 解压后超过 32 MiB"));
    // Too many rows refuse the whole workbook instead of returning the first three, unlike columns
    // past their cap, which are dropped.
    EXPECT_EQ(reason_of(zip_bytes(workbook_parts(rows)), 64, 3), QStringLiteral("超过 3 行"));
}

}  // namespace
}  // namespace lt
