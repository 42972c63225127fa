// CSV as Excel, WPS and LibreOffice write it, and as hands leave it.

#include "titles/csv_table.h"
#include "titles/table_error.h"

#include <gtest/gtest.h>

#include <ostream>

// Sits in the global namespace beside QString, because gtest finds PrintTo by argument-dependent
// lookup; inside lt it would not be found when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

struct CsvCase {
    const char* what;
    QString text;
    std::vector<QStringList> rows;
};

TEST(CsvTableTest, QuotingCases) {
    const std::vector<CsvCase> cases = {
        {"plain, CR LF", "主标题,副标题\r\n乡村振兴,第一集\r\n", {{"主标题", "副标题"}, {"乡村振兴", "第一集"}}},
        {"LF, no line end at the end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"comma inside quotes", "\"乡村,振兴\",x\n", {{"乡村,振兴", "x"}}},
        {"doubled quote inside quotes", "\"他说\"\"好\"\"\",x\n", {{"他说\"好\"", "x"}}},
        {"line break inside quotes", "\"第一行\r\n第二行\",x\r\ny,z\r\n", {{"第一行\r\n第二行", "x"}, {"y", "z"}}},
        {"empty fields", ",,c\n", {{"", "", "c"}}},
        {"quoted empty field", "\"\",b\n", {{"", "b"}}},
        {"quote inside an unquoted field is a character", "5\"寸,b\n", {{"5\"寸", "b"}}},
        {"text after a closing quote joins the field", "\"ab\"cd,e\n", {{"abcd", "e"}}},
        {"an open quote runs to the end", "\"ab,c\nd", {{"ab,c\nd"}}},
        {"blank rows are left out", "a\n\n , \u3000\r\nb\n", {{"a"}, {"b"}}},
        {"lone CR ends a row", "a\rb\r", {{"a"}, {"b"}}},
        {"nothing", "", {}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The caps, 64 columns and 100 rows, lie far above every case, so only quoting and row
        // splitting shape the result.
        EXPECT_EQ(parse_csv(c.text, 64, 100).rows, c.rows);
    }
}

TEST(CsvTableTest, CapsColumnsAndRows) {
    // Cells beyond the column cap are dropped rather than kept.
    EXPECT_EQ(parse_csv(QStringLiteral("a,b,c,d\n"), 2, 10).rows, (std::vector<QStringList>{{"a", "b"}}));
    // Three rows against a cap of two must throw, unlike surplus columns, which are cut. FAIL() is
    // reached only when parse_csv returns; without it, a parse that never threw would pass.
    try {
        parse_csv(QStringLiteral("1\n2\n3\n"), 4, 2);
        FAIL() << "no error";
    } catch (const TableError& e) {
        // The text names the cap, 2, and not the 3 rows given.
        EXPECT_EQ(e.reason_text, QStringLiteral("超过 2 行"));
    }
}

TEST(CsvTableTest, TheSeparatorOfAManyRowTableWithLoneCrLineEnds) {
    // Found by fuzzing: old Mac programs end lines with a lone CR. The separator was looked for
    // in "the first forty lines" counted by LF alone, which here was the whole table: reading
    // its rows hit the cap of that look and refused the table.
    QString text = QStringLiteral("主标题;副标题\r");
    for (int i = 1; i <= 60; ++i) text += QStringLiteral("第%1集;副\r").arg(i);
    EXPECT_EQ(csv_separator(text, [](const QString& cell) { return cell == u"主标题"; }), QChar(u';'));
    EXPECT_EQ(csv_separator(QString(text).replace(u';', u','), [](const QString&) { return false; }), QChar(u','));
    EXPECT_EQ(parse_csv(text, 8, 100, u';').rows.size(), 61u);
}

}  // namespace
}  // namespace lt
