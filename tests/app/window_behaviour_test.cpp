// The window as a careful desktop tool: the wheel over a drop-down scrolls the page unless the
// list has focus, a batch run rests every control but "停止" and refuses drops, closing writes
// nothing, a click on the selected row chooses it again, and the shortcuts and field hints.

#include "settings/style_store.h"
#include "app/app_window.h"
#include "app/field_check.h"
#include "app_fixture.h"
#include "app/preview_controller.h"
#include "titles/batch_run.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <set>

namespace lt::test {
namespace {

// A window started on a few small title files is driven with wheel, mouse, key and drop events,
// and its settings file, output folder and recorded desktop calls are compared with what is
// expected. A click on the generate button returns only when the run is over, so anything that has
// to happen during a run is done inside ui.on_log, which is called while titles are being written.
// start_with_titles stores the settings before it shows the window, and the tests read the
// settings file again to see whether an action wrote it. The last test needs no window and checks
// the opening size alone.
class WindowBehaviourTest : public AppTest {
protected:
    QTemporaryDir tmp;

    // Titles in a folder the window starts with, and an output folder of their own.
    void start_with_titles(int count, bool auto_open = false) {
        ASSERT_TRUE(tmp.isValid());
        StickerConfig cfg;
        cfg.auto_open_preview = auto_open ? 1 : 0;
        cfg.txt_dir = tmp.filePath(QStringLiteral("稿件"));
        cfg.out_dir = tmp.filePath(QStringLiteral("out"));
        cfg.user_set_out = 1;
        cfg.canvas_w = 200;
        cfg.canvas_h = 300;
        // Titles are named t1, t2 and so on, and the PNG names expected below follow from them.
        for (int i = 1; i <= count; ++i)
            write_file(cfg.txt_dir + QStringLiteral("/t%1.txt").arg(i), "标题\n");
        // Has to come before start_shown, because the window takes its folders and canvas from the
        // stored settings.
        store(cfg);
        start_shown();
    }
    QStringList out_entries() const {
        // Hidden entries are included so that a leftover temporary file would show up. The names
        // come back sorted, and a folder that does not exist gives an empty list.
        return QDir(tmp.filePath(QStringLiteral("out")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QPushButton* button(const char* name) { return find<QPushButton>(QString::fromLatin1(name)); }

    // A wheel notch as the window system delivers it: to the widget under the pointer, free to
    // travel up to the parents when that widget does not take it.
    static void wheel_over(QWidget* w, int notches) {
        const QPointF pos = QRectF(w->rect()).center();
        // Qt counts 120 units of angle per notch. Minus one notch is therefore -120, which scrolls
        // a page down and moves a drop-down to its next entry.
        QWheelEvent wheel(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent would clear the spontaneous flag and make this look like an event of the
        // program's own. The flag is set here and the event handed straight to notify, which also
        // walks up the parents.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(w, &wheel);
    }
};

TEST_F(WindowBehaviourTest, WheelOverAnUnfocusedDropDownScrollsThePageAndChangesNothing) {
    // Two saved styles, so a wheel notch over the style list would have another one to apply.
    for (const char* name : {"剧集", "vlog"}) {
        StickerConfig look;
        // The two styles differ in colour and both set a width of 720, so applying one by accident
        // would show in the form.
        look.main_color = QString::fromUtf8(name) == QStringLiteral("vlog") ? QStringLiteral("#FFD700") : QStringLiteral("#00FF00");
        look.canvas_w = 720;
        ASSERT_TRUE(write_style_file(home.file(QStringLiteral(".title_sticker_cn_styles/%1.json").arg(QString::fromUtf8(name))), look));
    }
    start_with_titles(1);
    app->resize(800, 520);  // the page scrolls
    // Lets the layout take in the new size before the scroll range is read.
    QCoreApplication::processEvents();
    QScrollBar* page = find<QScrollArea>(QStringLiteral("page_scroller"))->verticalScrollBar();
    // Without any range the page could not move, and the scrolling check below could not pass.
    ASSERT_GT(page->maximum(), 0);
    const QByteArray settings = read_file(cfg_file());
    // A copy of the form, compared at the end to show that no notch changed a value.
    const FormValues before = app->context().form;

    // Every drop-down of the main window is in this table; one added later fails the count.
    const QStringList main_lists = {QStringLiteral("cbo_canvas"), QStringLiteral("cbo_main_layout"),
                                   QStringLiteral("cbo_main_columns"), QStringLiteral("cbo_style")};
    QStringList found;
    // Taken while the preview is still closed, so its own drop-down is not among them. Both lists
    // are sorted because findChildren returns them in the order of the widget tree.
    for (const QComboBox* c : app->findChildren<QComboBox*>()) found << c->objectName();
    found.sort();
    QStringList expected = main_lists;
    expected.sort();
    EXPECT_EQ(found, expected);

    for (const QString& name : main_lists) {
        SCOPED_TRACE(name.toStdString());
        auto* combo = find<QComboBox>(name);
        // With a single entry the wheel could change nothing anyway, and an unchanged text would
        // prove nothing.
        ASSERT_GE(combo->count(), 2);
        // The notch for the previous list has moved the page, so it returns to the top and each
        // list has to scroll it afresh.
        page->setValue(0);
        const QString shown = combo->currentText();
        wheel_over(combo, -1);
        EXPECT_EQ(combo->currentText(), shown);
        EXPECT_FALSE(combo->hasFocus()) << "the wheel gives no focus";
        EXPECT_GT(page->value(), 0) << "the page scrolled instead";
    }
    EXPECT_EQ(app->context().form.all(), before.all());
    EXPECT_EQ(read_file(cfg_file()), settings);

    // The preview window's only drop-down, its box size, likewise.
    app->preview().open_preview_window();
    // A pending geometry save could otherwise write the settings file while it is being compared.
    app->preview().geometry_timer().stop();
    QComboBox* sizes = app->preview().size_combo();
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(app->preview().preview_window()->findChildren<QComboBox*>().size(), 1);
    const QSize window = app->preview().preview_window()->size();
    const QString box = sizes->currentText();
    wheel_over(sizes, -1);
    EXPECT_EQ(sizes->currentText(), box);
    EXPECT_EQ(app->preview().preview_window()->size(), window);
    EXPECT_EQ(read_file(cfg_file()), settings);
}

TEST_F(WindowBehaviourTest, AFocusedDropDownTakesTheWheel) {
    start_with_titles(1);
    app->activateWindow();
    // hasFocus is true only inside the active window, so the focus below depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    auto* combo = find<QComboBox>(QStringLiteral("cbo_main_layout"));
    combo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(combo->hasFocus());
    // One notch down selects the next entry. The choice has to reach the form as well as the
    // drop-down.
    wheel_over(combo, -1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("横排"));
    EXPECT_EQ(form("var_main_layout"), QStringLiteral("横排"));
}

TEST_F(WindowBehaviourTest, DuringARunOnlyStopActsAndDropsAreRefused) {
    start_with_titles(3);
    // Lies outside the title folder, so a drop that was taken would change the list.
    const QString other = write_file(tmp.filePath(QStringLiteral("别处/x.txt")), "x");
    const std::vector<QString> items = app->context()._title_items;
    QStringList disabled_during, enabled_during;
    // Starts as true, so the test fails if the callback never gets as far as trying the drops.
    bool drop_taken = true;
    QByteArray settings_during;
    // Called from inside the run, so the widget states and the settings recorded here are those of
    // a window at work. With three titles the prefix can match only t1, not a t10.
    ui.on_log = [&](const QString& line) {
        if (!line.startsWith(QStringLiteral("[生成] t1"))) return;
        settings_during = read_file(cfg_file());
        // isEnabled is also false for a child of a disabled parent, so it does not matter at which
        // level a control was switched off. Widgets without a name and separate windows are passed
        // over.
        for (QWidget* w : app->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->isWindow()) continue;
            (w->isEnabled() ? enabled_during : disabled_during) << w->objectName();
        }
        // The || stops at the first drop that is taken, so all three targets are tried only if
        // each one refuses.
        drop_taken = drop_on(find<QListWidget>(QStringLiteral("lst")), *files({other})) ||
                     drop_on(find<QLineEdit>(QStringLiteral("ent_out")), *files({tmp.path()})) ||
                     drop_on(find<QWidget>(QStringLiteral("lbl_drop_hint")), *files({other}));
    };

    QTest::mouseClick(button("btn_generate"), Qt::LeftButton);

    EXPECT_FALSE(drop_taken);
    EXPECT_EQ(app->context()._title_items, items);
    EXPECT_EQ(form("var_out_dir"), tmp.filePath(QStringLiteral("out")));
    // The snapshot was taken just before the drops, so a difference here would include anything
    // they caused.
    EXPECT_EQ(read_file(cfg_file()), settings_during) << "no drop wrote the settings";
    EXPECT_EQ(ui.messages.size(), 1u) << "only the completion box";
    for (const char* name : {"btn_generate", "btn_save_defaults", "btn_pick_txt_files", "cbo_canvas", "var_main_size",
                             "lst", "ent_out", "var_auto_open", "btn_center_main_xy"})
        EXPECT_TRUE(disabled_during.contains(QString::fromLatin1(name))) << name;
    for (const char* name : {"btn_stop", "log", "page_scroller"})
        EXPECT_TRUE(enabled_during.contains(QString::fromLatin1(name))) << name;

    // Afterwards everything acts again, and "停止" rests.
    EXPECT_TRUE(button("btn_generate")->isEnabled());
    EXPECT_TRUE(find<QComboBox>(QStringLiteral("cbo_canvas"))->isEnabled());
    EXPECT_FALSE(button("btn_stop")->isEnabled());
    EXPECT_FALSE(find<QPlainTextEdit>(QStringLiteral("log"))->isReadOnly());
    // The same file was refused during the run, which shows that the run was the reason and not
    // the file.
    EXPECT_TRUE(drop_on(find<QListWidget>(QStringLiteral("lst")), *files({other})));
}

TEST_F(WindowBehaviourTest, StopEndsTheRunAfterTheTitleBeingWritten) {
    start_with_titles(6);
    EXPECT_FALSE(button("btn_stop")->isEnabled());
    ui.on_log = [&](const QString& line) {
        // Pressed from within the run, at the moment t2 is logged. That title is kept and t3 is
        // never begun, hence 2/6 in the closing line.
        if (line == QStringLiteral("[生成] t2.png")) QTest::mouseClick(button("btn_stop"), Qt::LeftButton);
    };
    std::vector<bool> stop_enabled_under_box;
    // Samples the button at the moment a box opens. The two runs show one box each, which gives
    // the two entries compared at the end.
    ui.on_message = [&](const ShownMessage&) { stop_enabled_under_box.push_back(button("btn_stop")->isEnabled()); };

    QTest::mouseClick(button("btn_generate"), Qt::LeftButton);

    EXPECT_EQ(out_entries(), (QStringList{QStringLiteral("t1.png"), QStringLiteral("t2.png")}));
    EXPECT_EQ(ui.log.last(), QStringLiteral("[停止] 已生成标题=2/6  基础PNG=2  裂变PNG=0  合计=2"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("提示"));
    EXPECT_FALSE(button("btn_stop")->isEnabled());

    // The next run is not stopped by the earlier press.
    ui.on_log = nullptr;
    QTest::mouseClick(button("btn_generate"), Qt::LeftButton);
    // The second run writes t1 and t2 again under the same names, so there are six files and not
    // eight.
    EXPECT_EQ(out_entries().size(), 6);
    // Neither the stop box nor the completion box shows 停止 as if it could still act.
    EXPECT_EQ(stop_enabled_under_box, (std::vector<bool>{false, false}));
}

TEST_F(WindowBehaviourTest, ClosingDuringARunAsksAndOnlyYesStopsAndCloses) {
    // The user's answer, the files left in the output folder, and whether the window goes away.
    const struct {
        bool yes;
        QStringList written;
        bool closes;
    } cases[] = {
        {false, {"t1.png", "t2.png", "t3.png", "t4.png"}, false},
        {true, {"t1.png"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yes ? "是" : "否");
        // Both cases write to one folder, so the files of the first must be gone before the second
        // is judged.
        QDir(tmp.filePath(QStringLiteral("out"))).removeRecursively();
        start_with_titles(4);
        ui.questions.clear();
        // One answer is queued for the one question expected.
        ui.yes_no_answers = {c.yes};
        bool close_refused = false;
        ui.on_log = [&](const QString& line) {
            // close returns false when the window refuses the event. That is expected for both
            // answers, because the run is still going on beneath this callback. After a yes the
            // window closes once the run has ended.
            if (line == QStringLiteral("[生成] t1.png")) close_refused = !app->close();
        };
        QTest::mouseClick(button("btn_generate"), Qt::LeftButton);
        ui.on_log = nullptr;
        EXPECT_TRUE(close_refused);
        EXPECT_EQ(ui.questions, (std::vector<ShownMessage>{{MessageKind::Warning, "退出", "正在生成，确定要停止并退出吗？"}}));
        EXPECT_EQ(out_entries(), c.written);
        EXPECT_EQ(ui.log.last().startsWith(QStringLiteral("[停止]")), c.yes);
        if (c.closes) {
            // The delayed close needs the event loop, so the check is repeated until it succeeds
            // or times out.
            QTRY_VERIFY(!app->isVisible());
        } else {
            // Gives an unwanted delayed close time to happen before the window is declared still
            // open.
            QTest::qWait(50);
            EXPECT_TRUE(app->isVisible());
        }
    }
}

TEST_F(WindowBehaviourTest, ClosingWithThePreviewOpenWritesNothing) {
    start_with_titles(2);
    app->preview().open_preview_window();
    QWidget* preview = app->preview().preview_window();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    preview->move(preview->pos() + QPoint(30, 20));  // a geometry save pending
    QCoreApplication::processEvents();
    // Taken after the move but before closing, so a geometry save set off by either would show as
    // a difference.
    const QByteArray settings = read_file(cfg_file());

    EXPECT_TRUE(app->close());
    QTest::qWait(500);  // longer than the geometry timer

    EXPECT_EQ(app->preview().preview_window(), nullptr);
    EXPECT_EQ(read_file(cfg_file()), settings);
}

TEST_F(WindowBehaviourTest, AClickOnTheSelectedRowChoosesItAgain) {
    // Opening the preview is switched on here, as the reopening checked below depends on it.
    start_with_titles(3, true);
    auto* lst = find<QListWidget>(QStringLiteral("lst"));
    // The recording desktop keeps the rows to itself; the list box shows the same.
    {
        // Filling the list and setting its row would emit selection signals and be handled as
        // choices by the user.
        const QSignalBlocker block(lst);
        lst->addItems(ui.rows);
        lst->setCurrentRow(0);
    }
    int selects = 0;
    // Replaces the real refresh, so each time a row is chosen the counter rises by one.
    app->context().refresh_preview = [&] { ++selects; };
    // Drops what the start of the window scheduled, leaving only the timer set by the click.
    ui.timers.clear();
    auto click_row = [&](int row) {
        // An item view receives its mouse events on the viewport, and visualItemRect is given in
        // the same coordinates.
        QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->visualItemRect(lst->item(row)).center());
    };

    // Row 0 is already current, so no selection change occurs and the click alone has to cause the
    // refresh.
    click_row(0);
    EXPECT_EQ(selects, 1) << "the selected row, clicked";
    ASSERT_EQ(ui.timers.size(), 1u);
    EXPECT_EQ(ui.timers[0].ms, 30);
    int opened = 0;
    // The recorded timer has not fired yet, so a replacement made now is the one it calls from
    // run_timers.
    app->context().maybe_open_preview_and_refresh = [&] { ++opened; };
    ui.run_timers();
    EXPECT_EQ(opened, 1) << "with the preview closed it opens again";

    click_row(1);
    EXPECT_EQ(selects, 2) << "a click that changes the selection runs once";
    // Down moves from row 1 to row 2. The click that follows then lands on a row that is already
    // selected and must still count, giving 4.
    QTest::keyClick(lst, Qt::Key_Down);
    EXPECT_EQ(selects, 3) << "keys too";
    click_row(2);
    EXPECT_EQ(selects, 4);
}

TEST_F(WindowBehaviourTest, ShortcutsPressTheirButtonsAndAreNamedInTheTooltips) {
    start_with_titles(2);
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    int refreshes = 0;
    // Counts F5 without drawing a preview.
    app->context().refresh_preview = [&] { ++refreshes; };

    QTest::keyClick(app.get(), Qt::Key_F5);
    EXPECT_EQ(refreshes, 1);
    QTest::keyClick(app.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.back().title, QStringLiteral("已保存"));
    QTest::keyClick(app.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(app.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ui.dialog_titles, (QStringList{QStringLiteral("选择标题文件（可多选）"), QStringLiteral("选择TXT文件夹")}));
    QTest::keyClick(app.get(), Qt::Key_Return, Qt::ControlModifier);
    // The run has finished when keyClick returns, and cancelled or not, the two dialogs before it
    // left the titles t1 and t2 in the list.
    EXPECT_EQ(out_entries(), (QStringList{QStringLiteral("t1.png"), QStringLiteral("t2.png")}));
    EXPECT_EQ(ui.messages.back().title, QStringLiteral("完成"));

    // Enter in the width or height field applies the size.
    auto* width = find<QLineEdit>(QStringLiteral("var_w"));
    // Setting the text from code is not an edit by the user, so it takes the key press below to
    // apply the size.
    width->setText(QStringLiteral("640"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(stored().canvas_w, 640);
    auto* height = find<QLineEdit>(QStringLiteral("var_h"));
    height->setText(QStringLiteral("480"));
    // Key_Enter is the key on the number pad and Key_Return the main one. Each is tried on one of
    // the two fields.
    QTest::keyClick(height, Qt::Key_Enter);
    EXPECT_EQ(stored().canvas_h, 480);

    const std::pair<const char*, const char*> tips[] = {
        {"btn_generate", "Ctrl+Enter"}, {"btn_refresh_preview", "F5"}, {"btn_save_defaults", "Ctrl+S"},
        {"btn_pick_txt_files", "Ctrl+O"}, {"btn_pick_txt_folder", "Ctrl+Shift+O"},
    };
    // The closing bracket is part of the text searched for, so the keys must stand at the end of
    // the bracket and a longer combination starting alike would not pass.
    for (const auto& [name, keys] : tips)
        EXPECT_TRUE(button(name)->toolTip().contains(QString::fromLatin1(keys) + QStringLiteral("）"))) << name;

    // While a run goes the shortcuts press disabled buttons in vain.
    refreshes = 0;
    // Sends F5 while the first title is being reported, when the refresh button is disabled.
    ui.on_log = [&](const QString& line) {
        if (line.startsWith(QStringLiteral("[生成] t1"))) QTest::keyClick(app.get(), Qt::Key_F5);
    };
    QTest::mouseClick(button("btn_generate"), Qt::LeftButton);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(WindowBehaviourTest, AnUnreadableFieldShowsARedFrameAndTheValueUsedInstead) {
    start_with_titles(1);
    // used is the value named in the hint, and being empty it also marks the row as readable.
    struct Case {
        const char* field;
        const char* text;
        const char* used;  // empty: readable
    };
    // The rows share fields on purpose of order: 700 follows two unreadable texts, so it also
    // shows that the frame goes away again. It lies outside 20–600 but still reads as a number, so
    // no frame is expected. A decimal comma, as in 0,5, counts as unreadable.
    const Case cases[] = {
        {"var_main_size", "大号", "当前按 160 处理"},
        {"var_main_size", "", "当前按 160 处理"},
        {"var_main_size", "700", ""},
        {"var_main_xr", "0,5", "当前按 0.5 处理"},
        {"var_main_color", "金色", "当前按 白色 #FFFFFF 处理"},
        {"var_main_color", "#FFD700", ""},
        {"var_variant", "十", "当前按 0 处理"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        auto* entry = find<QLineEdit>(QString::fromLatin1(c.field));
        entry->setText(QString::fromUtf8(c.text));  // as typed: the key helpers know ASCII only
        const bool unreadable = *c.used != '\0';
        EXPECT_EQ(entry->property("unreadable").toBool(), unreadable);
        EXPECT_EQ(entry->styleSheet().contains(QStringLiteral("border")), unreadable);
        EXPECT_TRUE(entry->toolTip().contains(QString::fromUtf8(c.used))) << entry->toolTip().toStdString();
        EXPECT_EQ(entry->toolTip().contains(QStringLiteral("无法识别")), unreadable) << entry->toolTip().toStdString();
    }
    // Every field with a range names it.
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("var_main_size"))->toolTip().contains(QStringLiteral("20–600")));
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("var_bottom_xr"))->toolTip().contains(QStringLiteral("0–1，占画布宽度的比例")));
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("var_main_shadow_alpha"))->toolTip().contains(QStringLiteral("0–255")));
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("var_variant"))->toolTip().contains(QStringLiteral("0–200")));
}

TEST_F(WindowBehaviourTest, AccessibleNamesAreUniqueAndSayWhichElement) {
    start_with_titles(1);
    std::set<QString> names;
    for (QWidget* w : app->centralWidget()->findChildren<QWidget*>()) {
        if (w->accessibleName().isEmpty()) continue;
        // insert reports false for a name already in the set, so a second widget with the same
        // name fails and is printed.
        EXPECT_TRUE(names.insert(w->accessibleName()).second) << w->accessibleName().toStdString();
    }
    const std::pair<const char*, const char*> spoken[] = {
        {"var_main_stroke_color", "主标题描边色"},
        {"var_bottom_stroke_color", "底部条描边色"},
        {"var_main_color_alpha", "主标题透明度(0~255)"},
        {"var_bottom_stroke_alpha", "底部条描边透明度(0~255)"},
        {"var_bottom_shadow_alpha", "底部条阴影强度(0~255)"},
        {"var_main_shadow_alpha", "主标题阴影强度(0~255)"},
        {"btn_stop", "停止生成"},
    };
    for (const auto& [object, name] : spoken)
        EXPECT_EQ(find<QWidget>(QString::fromLatin1(object))->accessibleName(), QString::fromUtf8(name)) << object;
}

TEST(WindowSize, OpensNoTallerThanTheScreenAllows) {
    struct Case {
        QRect available;
        int content_height;
        QSize size;
    };
    // The width is 980 throughout. The height is 960 or the contents' height if greater, but at
    // most the available height less 40, and at least 520. A height of 768 allows 728, and 500
    // would allow only 460, so 520 is used.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1040), 0, QSize(980, 960)},
        {QRect(0, 0, 1920, 1040), 900, QSize(980, 960)},
        {QRect(0, 0, 1920, 1040), 990, QSize(980, 990)},   // taller contents shown whole
        {QRect(0, 0, 1920, 1040), 1200, QSize(980, 1000)},
        {QRect(0, 0, 1366, 768), 1200, QSize(980, 728)},
        {QRect(0, 28, 1366, 700), 0, QSize(980, 660)},    // a panel at the top
        {QRect(0, 0, 1024, 500), 0, QSize(980, 520)},     // never below the minimum
        {QRect(), 1200, QSize(980, 960)},                 // no screen known
    };
    for (const Case& c : cases)
        EXPECT_EQ(initial_window_size(c.available, c.content_height), c.size) << c.available.height() << " " << c.content_height;
}

}  // namespace
}  // namespace lt::test
