// The font list behind the font fields' 选择 buttons.
#include "app/font_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace lt;

namespace {

// A collection of several faces. "#1" and "#2" after the path name a face by its index, and the
// bare path stands for face 0. The tests need this font installed.
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// Reads the rows in list order. isHidden is the mark a search leaves on a row, so rows merely
// scrolled out of view still count.
QStringList visible_rows(const FontDialog& d) {
    QStringList out;
    for (int i = 0; i < d.list()->count(); ++i)
        if (!d.list()->item(i)->isHidden()) out << d.list()->item(i)->text();
    return out;
}

TEST(FontDialog, SearchChooseOrLeaveForAFile) {
    // The search 等寬, in traditional characters, finds the simplified 等宽, and a Latin family name
    // finds the row shown in Chinese. 正黑 leaves three rows, and accepting takes the first, the
    // bare path. An empty expected value is a default FontChoice: the result of cancelling, and of
    // accepting with no row left.
    struct Case {
        const char* search;
        QStringList rows;
        enum { Accept, Cancel, FromFile } action;
        FontChoice expected;
    } cases[] = {
        {"等寬", {QStringLiteral("文泉驿等宽正黑")}, Case::Accept, {FontChoice::Face, ZENHEI + "#1"}},
        {"WenQuanYi Zen Hei Sharp", {QStringLiteral("文泉驿点阵正黑")}, Case::Accept, {FontChoice::Face, ZENHEI + "#2"}},
        {"正黑", {QStringLiteral("文泉驿正黑"), QStringLiteral("文泉驿点阵正黑"), QStringLiteral("文泉驿等宽正黑")},
         Case::Accept, {FontChoice::Face, ZENHEI}},
        {"没有这种字体", {}, Case::Accept, {}},
        {"等寬", {QStringLiteral("文泉驿等宽正黑")}, Case::Cancel, {}},
        {"", {}, Case::FromFile, {FontChoice::FromFile, {}}},
    };
    for (const Case& c : cases) {
        FontDialog d(QStringLiteral("选择主标题字体"), QStringLiteral("山河故人"), installed_font_families(), nullptr);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("选择主标题字体"));
        EXPECT_EQ(d.from_file_button()->text(), QStringLiteral("从文件…"));
        d.show();
        d.search()->setText(QString::fromUtf8(c.search));
        // An empty search leaves all installed families, which differ between machines, so their
        // rows are not compared.
        if (*c.search) {
            EXPECT_EQ(visible_rows(d), c.rows) << c.search;
        }
        if (c.action == Case::Accept) d.accept();
        if (c.action == Case::Cancel) d.reject();
        if (c.action == Case::FromFile) QTest::mouseClick(d.from_file_button(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.choice().kind, c.expected.kind) << c.search;
        EXPECT_EQ(d.choice().text, c.expected.text) << c.search;
    }
}

TEST(FontDialog, SamplesAreDrawnOnlyForRowsThatShow) {
    // 400 families whose files do not exist, then one real face. Names are padded to three digits
    // and paths are not: 7 gives 字体 007 and /无/7.ttf.
    std::vector<FontFamily> many;
    for (int i = 0; i < 400; ++i)
        many.push_back({QStringLiteral("字体 %1").arg(i, 3, 10, QLatin1Char('0')), {}, {QStringLiteral("/无/%1.ttf").arg(i), 0}});
    many.push_back({QStringLiteral("字体 真"), {}, {ZENHEI, 1}});
    FontDialog d(QStringLiteral("选择小字字体"), QStringLiteral("山河"), many, nullptr);
    EXPECT_EQ(d.samples_drawn(), 0);
    d.show();
    // Samples come with painting, so the pending events are run and the viewport is painted at
    // once before counting.
    QTest::qWait(0);
    d.list()->viewport()->repaint();
    EXPECT_GT(d.samples_drawn(), 0);
    EXPECT_LT(d.samples_drawn(), 40) << "only the rows in view";
    EXPECT_EQ(d.list()->count(), 401);
    // The real face was added last, far below the rows in view, and still gives a sample when
    // asked for; a file that does not exist gives a null one.
    EXPECT_FALSE(d.sample_of(ZENHEI + "#1").isNull());
    EXPECT_TRUE(d.sample_of(QStringLiteral("/无/0.ttf")).isNull());
}

TEST(FontDialog, TheFieldsFontIsChosenAndFamiliesWithTheTitlesCharactersComeFirst) {
    const std::vector<FontFamily> families = installed_font_families(QStringLiteral("山河♥"));
    ASSERT_FALSE(families.empty());
    // Every family that has the title's characters before every one that lacks some.
    const auto first_lacking = std::find_if(families.begin(), families.end(), [](const FontFamily& f) { return !f.covers; });
    ASSERT_NE(first_lacking, families.end()) << "the Kai faces have no ♥";
    // With the first lacking family found, no covering one may follow it. Together the two checks
    // prove a clean split in two groups.
    EXPECT_TRUE(std::none_of(first_lacking, families.end(), [](const FontFamily& f) { return f.covers; }));
    EXPECT_TRUE(std::any_of(families.begin(), first_lacking, [](const FontFamily& f) { return f.face.path == ZENHEI; }));
    EXPECT_EQ(first_lacking->name, QStringLiteral("AR PL UKai CN"));

    // The third case has no font in the field, so the first row is chosen, and its own face is the
    // answer.
    const struct {
        QString current;
        QString row;
        QString chosen;
    } cases[] = {
        {ZENHEI + "#1", QStringLiteral("文泉驿等宽正黑"), ZENHEI + "#1"},
        {ZENHEI + "#7", QStringLiteral("文泉驿正黑"), ZENHEI},  // a face the list lacks: its file's family
        {QString(), families.front().name, font_field_text(families.front().face)},
    };
    for (const auto& c : cases) {
        FontDialog d(QStringLiteral("选择主标题字体"), QStringLiteral("山河故人"), families, nullptr, c.current);
        d.show();
        ASSERT_NE(d.list()->currentItem(), nullptr);
        EXPECT_EQ(d.list()->currentItem()->text(), c.row) << c.current.toStdString();
        // Accepted without touching the list, so the choice is the face of the preselected row:
        // for "#7" that is the bare path, not the text passed in.
        d.accept();
        EXPECT_EQ(d.choice().text, c.chosen) << c.current.toStdString();
    }
}

}  // namespace
