// The Qt side of the desktop: dialog filters, the log, progress, and the title list box, whose
// rows the program sets without it counting as the user's selection.

#include "app/qt_ui.h"
#include "app_fixture.h"
#include "titles/title_list.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace lt::test {
namespace {

// A semicolon between patterns becomes a space inside the brackets, filters are joined with two
// semicolons, and the pattern *.* becomes a lone *, which in Qt also matches names without a dot.
// An empty filter list gives an empty text.
TEST(QtFilterText, BuildsQtFiltersFromNamesAndPatterns) {
    struct Case {
        QList<FileFilter> filters;
        QString text;
    };
    const Case cases[] = {
        {{{QStringLiteral("TXT 文件"), QStringLiteral("*.txt")}, {QStringLiteral("所有文件"), QStringLiteral("*.*")}},
         QStringLiteral("TXT 文件 (*.txt);;所有文件 (*)")},
        {{{QStringLiteral("字体"), QStringLiteral("*.ttf;*.ttc;*.otf")}}, QStringLiteral("字体 (*.ttf *.ttc *.otf)")},
        {{}, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(qt_filter_text(c.filters), c.text);
}

// The order of the members matters: window comes first because the others take its address, and it
// is destroyed last, after ui. The widgets are its children, so it deletes them.
class QtUiTest : public ::testing::Test {
protected:
    QWidget window;
    QListWidget* list = new QListWidget(&window);
    QLabel* count = new QLabel(&window);
    QPlainTextEdit* log = new QPlainTextEdit(&window);
    QProgressBar* bar = new QProgressBar(&window);
    QtUi ui{&window};

    // Scrolled to its end but for the empty line after the last line break.
    bool at_latest_line() const {
        // The scroll bar of a QPlainTextEdit counts in lines, so one less than the maximum leaves
        // out just the empty last line. When the text fits without scrolling, maximum equals
        // minimum, and std::max keeps the expected value in range.
        const QScrollBar* v = log->verticalScrollBar();
        return v->value() == std::max(v->minimum(), v->maximum() - 1);
    }

    // The window has to be shown, because a child widget reports isVisible only while its parents
    // are visible. The bar starts hidden so that a test can see progress bring it up, and the log
    // is low enough for a hundred lines to overflow it.
    void SetUp() override {
        ui.attach(list, count, log, bar);
        window.resize(400, 300);
        log->setGeometry(0, 0, 400, 100);
        bar->hide();
        window.show();
    }
};

TEST_F(QtUiTest, LogLinesAppendWithALineBreakAndTheEndStaysInView) {
    // No run is active here, so the text can be checked straight after the calls. The empty string
    // in the middle still makes a line of its own.
    ui.log_line(QStringLiteral("[开始] 一"));
    ui.log_line(QString());
    ui.log_line(QStringLiteral("[完成] 二"));
    EXPECT_EQ(log->toPlainText(), QStringLiteral("[开始] 一\n\n[完成] 二\n"));
    for (int i = 0; i < 100; ++i) ui.log_line(QStringLiteral("[生成] %1.png").arg(i));
    // Without a scroll range, at_latest_line would hold for a log that never moved.
    EXPECT_GT(log->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(at_latest_line());
    // The latest line sits at the foot of the view, the lines before it above: not alone at the
    // top of an otherwise empty log.
    QCoreApplication::processEvents();
    // The last line break leaves an empty block at the end, so the latest line is the second block
    // from the end. Here 3 + 100 lines make 104 blocks, and block 102 holds 99.png.
    QTextCursor latest(log->document()->findBlockByNumber(log->document()->blockCount() - 2));
    const QRect at = log->cursorRect(latest);
    EXPECT_EQ(log->document()->findBlockByNumber(log->document()->blockCount() - 2).text(), "[生成] 99.png");
    EXPECT_LE(at.bottom(), log->viewport()->height());
    // The rectangle is in viewport coordinates. Three line heights leave room for the line itself,
    // the empty line below it and some slack.
    EXPECT_GE(at.top(), log->viewport()->height() - 3 * log->fontMetrics().lineSpacing());
    ui.clear_log();
    EXPECT_EQ(log->toPlainText(), QString());
}

TEST_F(QtUiTest, AfterARunTheLatestLinesFillTheFootOfTheLog) {
    // Room for about three lines, so that the 41 lines below must scroll and a view that went one
    // line too far would show.
    log->setGeometry(0, 0, 400, 3 * log->fontMetrics().lineSpacing() + 2 * log->frameWidth() + 8);
    ui.set_run_active(true);
    for (int i = 0; i < 40; ++i) ui.log_line(QStringLiteral("[生成] %1.png").arg(i));
    ui.log_line(QStringLiteral("[完成] 基础PNG=40  裂变PNG=0  合计=40"));
    // Lines may still be waiting for a redraw at this point. Ending the run puts them in, so this
    // has to come before the blocks are looked up.
    ui.set_run_active(false);
    QCoreApplication::processEvents();
    const QTextBlock last = log->document()->findBlockByNumber(log->document()->blockCount() - 2);
    ASSERT_EQ(last.text(), QStringLiteral("[完成] 基础PNG=40  裂变PNG=0  合计=40"));
    const QRect at = log->cursorRect(QTextCursor(last));
    // The line before it is in view too: the summary is not alone at the top.
    const QRect before = log->cursorRect(QTextCursor(last.previous()));
    // A negative top would mean that the line has scrolled out above the view.
    EXPECT_GE(before.top(), 0);
    EXPECT_LE(at.bottom(), log->viewport()->height());
}

TEST_F(QtUiTest, ProgressShowsDuringARunAndHidesAtTheEnd) {
    ui.progress(3, 8);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(bar->maximum(), 8);
    // A total of zero is the signal for the end and hides the bar.
    ui.progress(0, 0);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(QtUiTest, ARunsLinesAreAllInTheLogAndTheBarCatchesUpAtTheNextRedraw) {
    ui.progress(0, 300);
    EXPECT_TRUE(bar->isVisible());
    QString expected;
    for (int i = 1; i <= 300; ++i) {
        const QString line = QStringLiteral("[生成] %1.png").arg(i);
        ui.log_line(line);
        ui.progress(i, 300);
        expected += line + QLatin1Char('\n');
    }
    // With no call to set_run_active, every line must be in the log at once, without a wait. The
    // bar may lag behind, so its value is checked only after the next redraw.
    EXPECT_EQ(log->toPlainText(), expected);
    EXPECT_TRUE(at_latest_line());
    QTest::qWait(40);  // more than a frame since the last redraw
    // This call carries no progress of its own. The bar reaches 300 because the redraw it sets off
    // applies the numbers from the last progress call.
    ui.log_line(QStringLiteral("[完成] 基础PNG=300  裂变PNG=0  合计=300"));
    EXPECT_EQ(bar->value(), 300);
    EXPECT_EQ(bar->maximum(), 300);
    ui.progress(0, 0);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(QtUiTest, ARunsLinesGoInAtRedrawsInOrderAndAreAllInWhenItEnds) {
    ui.set_run_active(true);
    ui.progress(0, 3);  // redraws the window
    ui.log_line(QStringLiteral("[开始] 甲"));
    ui.log_line(QStringLiteral("[生成] 1.png"));
    EXPECT_EQ(log->toPlainText(), QString());  // within the same frame: waiting
    QTest::qWait(40);
    // The frame has passed, so this line brings in the two waiting ones ahead of itself, in the
    // order they were logged.
    ui.log_line(QStringLiteral("[生成] 2.png"));
    EXPECT_EQ(log->toPlainText(), QStringLiteral("[开始] 甲\n[生成] 1.png\n[生成] 2.png\n"));
    ui.log_line(QStringLiteral("[生成] 3.png"));
    ui.log_line(QStringLiteral("[完成] 合计=3"));
    ui.progress(0, 0);  // the run's end shows every line
    // Only the end is compared, since the earlier lines are still in the log. The run is still
    // marked active here; the zero total alone is enough to show what was waiting.
    EXPECT_TRUE(log->toPlainText().endsWith(QStringLiteral("[生成] 3.png\n[完成] 合计=3\n")));
    EXPECT_TRUE(at_latest_line());

    // A box, and the run's end, show lines still waiting; a cleared log drops them.
    QTest::qWait(40);
    // After the wait the first line goes in at once and starts a new frame, so it takes a second
    // line to have one waiting when the run ends.
    ui.log_line(QStringLiteral("[开始] 乙"));
    ui.log_line(QStringLiteral("[失败] 乙.txt"));
    ui.set_run_active(false);
    EXPECT_TRUE(log->toPlainText().endsWith(QStringLiteral("[开始] 乙\n[失败] 乙.txt\n")));
    ui.set_run_active(true);
    QTest::qWait(40);
    ui.log_line(QStringLiteral("[开始] 丙"));
    ui.log_line(QStringLiteral("[生成] 丙.png"));
    ui.clear_log();
    // Ending the run would show the waiting line if clear_log had removed only the visible text.
    ui.set_run_active(false);
    EXPECT_EQ(log->toPlainText(), QString());
}

TEST_F(QtUiTest, RowsAndSelectionSetByTheProgramAreNoUserSelection) {
    // The spy listens to the list's own signal, so a count of zero means the signal was not sent
    // at all, not merely that a handler ignored it. It is set up before the first rows go in.
    QSignalSpy user(list, &QListWidget::itemSelectionChanged);
    ui.show_title_rows({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}, QStringLiteral("已选：3"), 1);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(count->text(), QStringLiteral("已选：3"));
    EXPECT_EQ(ui.selected_title_row(), 1);
    ui.show_title_rows({QStringLiteral("a.txt")}, QStringLiteral("已选：1"), std::nullopt);
    EXPECT_EQ(ui.selected_title_row(), std::nullopt);
    ui.show_title_rows({QStringLiteral("a.txt")}, QStringLiteral("已选：1"), 5);
    EXPECT_EQ(ui.selected_title_row(), std::nullopt) << "a row that does not exist selects nothing";
    EXPECT_EQ(user.count(), 0);
}

// The window with its own Qt desktop: the list box shows the title list, and only a selection
// by the user runs the selection handler.
TEST(AppWithQtUi, OnlyTheUsersSelectionRunsTheSelectionHandler) {
    TempHome home;
    const QString folder = home.file(QStringLiteral("稿件"));
    write_file(folder + QStringLiteral("/b.txt"), "b");
    write_file(folder + QStringLiteral("/a.txt"), "a");
    StickerConfig cfg;
    cfg.txt_dir = folder;
    // With the automatic preview off, start-up schedules no preview that could disturb the refresh
    // counter.
    cfg.auto_open_preview = 0;
    // The settings must be on disk before App is constructed, because it reads the title folder
    // from them.
    ASSERT_TRUE(_save_cfg(cfg, cfg_paths_in(home.path()).current));

    App app(App::Options{nullptr, [] { return true; }});
    int refreshed = 0;
    // Set after construction, so the counter covers showing the window, the click and the rebuild
    // below.
    app.context().refresh_preview = [&] { ++refreshed; };
    app.show();
    // The click needs a window that is really on screen, with its rows laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));

    auto* lst = app.findChild<QListWidget*>(QStringLiteral("lst"));
    ASSERT_EQ(lst->count(), 2);
    // Rows are ordered by file name although b.txt was written first, and each shows the name and
    // then the text. The first row is selected by the program, so the counter is still zero.
    EXPECT_EQ(lst->item(0)->text(), QStringLiteral("a.txt：a"));
    EXPECT_EQ(app.findChild<QLabel*>(QStringLiteral("lbl_txt_count"))->text(), QStringLiteral("已选：1/2"));
    EXPECT_EQ(app.context().ui->selected_title_row(), 0);
    EXPECT_EQ(refreshed, 0);

    // Item views receive mouse events on their viewport, and visualItemRect gives its result in
    // the same coordinates.
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->visualItemRect(lst->item(1)).center());
    EXPECT_EQ(app.context().ui->selected_title_row(), 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(app.title_list()._selected_title_path(), folder + QStringLiteral("/b.txt"));

    // The rebuild moves the selection from row 1 back to row 0, a real change that still must not
    // run the handler.
    app.title_list()._rebuild_title_listbox(true);
    EXPECT_EQ(app.context().ui->selected_title_row(), 0);
    EXPECT_EQ(refreshed, 1);

    app.logln(QStringLiteral("[TXT] 一行"));
    // Comparing the whole text also shows that nothing was logged before this line.
    EXPECT_EQ(app.findChild<QPlainTextEdit*>(QStringLiteral("log"))->toPlainText(), QStringLiteral("[TXT] 一行\n"));
}

}  // namespace
}  // namespace lt::test
