// The window as a workbench: the list with several entries selected, "生成所选" and Delete,
// the saved title-from-file-name check button, the preview following typing, colour swatches
// and the dialog's starting colour, and errors shown where the user looks.

#include "app/qt_ui.h"
#include "app_fixture.h"
#include "preview/live_refresh.h"
#include "app/preview_controller.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace lt::test {
namespace {

// Drives the window with simulated clicks, keys and texts and checks what the user would see:
// selection, count label, message boxes, written files, swatches and preview notices. A test first
// stores the settings that four_titles() returns, which also writes the title files, then starts
// the window, finds widgets by object name through named() and acts on them. Tests started with
// start_shown() read the fixture's ui object, which records boxes and opened folders and hands out
// queued answers. The first test builds its own App and reads the selection from the real list.
// Titles and output share one temporary folder.
class WorkbenchTest : public AppTest {
protected:
    QTemporaryDir tmp;

    QString folder() const { return tmp.filePath(QStringLiteral("稿件")); }
    QString out() const { return tmp.filePath(QStringLiteral("out")); }

    // a.txt … d.txt with the titles 甲 … 丁, listed at start.
    StickerConfig four_titles() {
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns a StickerConfig.
        EXPECT_TRUE(tmp.isValid());
        const char* titles[] = {"甲\n", "乙\n", "丙\n", "丁\n"};
        // For i = 2 the name is u'a' + 2, so c.txt holds 丙; list rows 0 to 3 thus match a to d.
        for (int i = 0; i < 4; ++i)
            write_file(folder() + QStringLiteral("/%1.txt").arg(QChar(u'a' + i)), titles[i]);
        StickerConfig cfg;
        // With this off, the test that reads the preview's notice has to open the preview window
        // itself.
        cfg.auto_open_preview = 0;
        cfg.txt_dir = folder();
        cfg.out_dir = out();
        // Marks out_dir as the user's own choice, so the PNGs are looked for in out() and not in
        // an automatic folder.
        cfg.user_set_out = 1;
        cfg.canvas_w = 200;
        cfg.canvas_h = 300;
        return cfg;
    }
    // Sorted by name, so it compares directly with a literal list. A folder that does not exist
    // gives an empty list, so the case without a selection passes whether or not the folder was
    // made again.
    QStringList written() const { return QDir(out()).entryList(QDir::Files, QDir::Name); }
    template <class W>
    W* named(const char* name) { return find<W>(QString::fromLatin1(name)); }
};

// With the window's own Qt desktop: Ctrl and Shift clicks, Ctrl+A and Delete on the list box.
TEST_F(WorkbenchTest, TheListSelectsSeveralEntriesCountsThemAndDeleteTakesThemOffTheList) {
    // The settings have to be stored before App is constructed, because the title list is filled
    // from them at start.
    store(four_titles());
    // No ui object is handed in here, so the selection is read below through app->context().ui and
    // not through the fixture's ui.
    app = std::make_unique<App>(App::Options{nullptr, [] { return true; }});
    app->show();
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    auto* lst = named<QListWidget>("lst");
    auto* count = named<QLabel>("lbl_txt_count");
    ASSERT_EQ(lst->count(), 4);
    EXPECT_EQ(lst->item(0)->text(), QStringLiteral("a.txt：甲"));
    EXPECT_EQ(lst->item(3)->text(), QStringLiteral("d.txt：丁"));
    EXPECT_EQ(count->text(), QStringLiteral("已选：1/4"));

    // visualItemRect() answers in viewport coordinates, so the click goes to the viewport and not
    // to the list widget around it.
    const auto click = [&](int row, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(lst->viewport(), Qt::LeftButton, mods, lst->visualItemRect(lst->item(row)).center());
    };
    // rows is the selection expected after act, in ascending order; label is both the expected
    // count text and the failure message.
    struct Step {
        std::function<void()> act;
        std::vector<int> rows;
        const char* label;
    };
    // Each step starts from the selection the one before it left, so the order matters. Ctrl on
    // row 2 adds to the initial row 0, Shift on row 3 adds the range from 2, and Ctrl on row 0
    // takes it off again, leaving 2 and 3. The last step leaves rows 1 and 2 for the Delete below.
    const Step steps[] = {
        {[&] { click(2, Qt::ControlModifier); }, {0, 2}, "已选：2/4"},
        {[&] { click(3, Qt::ShiftModifier); }, {0, 2, 3}, "已选：3/4"},
        {[&] { click(0, Qt::ControlModifier); }, {2, 3}, "已选：2/4"},
        {[&] { QTest::keyClick(lst, Qt::Key_A, Qt::ControlModifier); }, {0, 1, 2, 3}, "已选：4/4"},
        {[&] { click(1, {}); }, {1}, "已选：1/4"},
        {[&] { click(2, Qt::ControlModifier); }, {1, 2}, "已选：2/4"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(app->context().ui->selected_title_rows(), s.rows) << s.label;
        EXPECT_EQ(count->text(), QString::fromUtf8(s.label));
    }

    lst->setFocus();
    // Rows 1 and 2 are selected here, so b.txt and c.txt go and a.txt and d.txt stay.
    QTest::keyClick(lst, Qt::Key_Delete);
    ASSERT_EQ(lst->count(), 2);
    EXPECT_EQ(lst->item(0)->text(), QStringLiteral("a.txt：甲"));
    EXPECT_EQ(lst->item(1)->text(), QStringLiteral("d.txt：丁"));
    // Row 1 of the shortened list is d.txt, formerly row 3.
    EXPECT_EQ(app->context().ui->selected_title_rows(), std::vector<int>{1}) << "the entry after the removed ones";
    EXPECT_EQ(count->text(), QStringLiteral("已选：1/2"));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/b.txt")));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/c.txt")));
    EXPECT_TRUE(app->findChild<QPlainTextEdit*>(QStringLiteral("log"))->toPlainText().contains(
        QStringLiteral("[标题] 已从列表移除：2 个（共 2 个；文件未删除）")));
}

TEST_F(WorkbenchTest, GenerateSelectedWritesOnlyTheSelectedEntries) {
    store(four_titles());
    start_shown();
    struct Case {
        std::vector<int> rows;
        QStringList files;
        ShownMessage box;
    };
    // Rows 1 and 3 are b and d, hence two base PNGs and no copies. The empty selection must give
    // an error box and no file.
    const Case cases[] = {
        {{1, 3}, {QStringLiteral("b.png"), QStringLiteral("d.png")},
         {MessageKind::Info, QStringLiteral("完成"), QStringLiteral("生成完成：基础PNG 2 张，裂变PNG 0 张，合计 2 张。")}},
        {{}, {}, {MessageKind::Error, QStringLiteral("错误"), QStringLiteral("没有选择任何标题。")}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that b.png and d.png of the first cannot be taken for output
        // of the second. Clearing the messages likewise makes the count of one below hold per
        // case.
        QDir(out()).removeRecursively();
        ui.messages.clear();
        // The single row is dropped so that selected_rows alone describes the selection.
        ui.selected_row.reset();
        ui.selected_rows = c.rows;
        QTest::mouseClick(named<QPushButton>("btn_generate_selected"), Qt::LeftButton);
        EXPECT_EQ(written(), c.files);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], c.box);
    }
    // Not cleared between the cases: one entry after both means that the success box offered the
    // button and the error box did not.
    EXPECT_EQ(ui.message_actions, QStringList{QStringLiteral("打开输出目录")});

    // "生成PNG" still writes the whole list; the box's extra button opens the output folder.
    ui.action_answers.push_back(true);
    QTest::mouseClick(named<QPushButton>("btn_generate"), Qt::LeftButton);
    // The output folder was emptied before the last case, which wrote nothing, so these four files
    // all come from this click, although no row is selected.
    EXPECT_EQ(written().size(), 4);
    // One entry only: the earlier success box had no answer queued and opened nothing.
    EXPECT_EQ(ui.opened_folders, QStringList{out()});
}

TEST_F(WorkbenchTest, OpenOutputWithoutAFileManagerShowsTheFolder) {
    store(four_titles());
    QDir().mkpath(out());
    start_shown();
    ui.file_manager_works = false;
    QTest::mouseClick(named<QPushButton>("btn_open_out_dir"), Qt::LeftButton);
    // The attempt is recorded even though it fails; the box with the path follows it.
    EXPECT_EQ(ui.opened_folders, QStringList{out()});
    ASSERT_EQ(ui.messages.size(), 1u);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(ui.messages[0], (ShownMessage{MessageKind::Info, QStringLiteral("提示"),
                                            QStringLiteral("无法打开文件管理器。输出目录：\n") + out()}));
}

TEST_F(WorkbenchTest, TitleFromFileNameIsSavedAndComesBackAsSaved) {
    store(four_titles());
    start_shown();
    auto* check = named<QCheckBox>("var_use_txt_name");
    // four_titles() leaves this setting alone, so the box starts checked by default and the click
    // below turns it off.
    ASSERT_TRUE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    QTest::mouseClick(named<QPushButton>("btn_save_defaults"), Qt::LeftButton);
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("已保存为默认配置（下次启动自动加载）。"));
    EXPECT_EQ(stored().use_txt_filename_as_title, 0);

    // The first window is destroyed before the second starts, so the unchecked state can only come
    // from the stored settings.
    app.reset();
    start_shown();
    EXPECT_FALSE(named<QCheckBox>("var_use_txt_name")->isChecked());
}

TEST_F(WorkbenchTest, ThePreviewFollowsTypingOnceTheTextReadsAsAValue) {
    store(four_titles());
    start_shown();
    int refreshes = 0;
    // Replaces the window's own refresh, so refreshes are counted and nothing is drawn.
    app->context().refresh_preview = [&] { ++refreshes; };
    struct Case {
        const char* field;
        const char* typed;
        bool refreshes;
    };
    // Refused texts are out of range (2, 1.5), of a wrong length (#FFD7 has four digits) or name a
    // font file that is not there.
    const Case cases[] = {
        {"var_main_size", "220", true},
        {"var_main_size", "2", false},      // below the range: half typed
        {"var_main_color", "#FFD700", true},
        {"var_main_color", "#FFD7", false},
        {"var_main_xr", "0.25", true},
        {"var_main_xr", "1.5", false},
        {"var_left", "OP", true},
        {"var_main_font", "/none/kai.ttf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        refreshes = 0;
        QLineEdit* entry = named<QLineEdit>(c.field);
        entry->setFocus();
        // Typing then replaces the old text; without it "220" would be added to the number already
        // there.
        entry->selectAll();
        QTest::keyClicks(entry, QString::fromLatin1(c.typed));
        EXPECT_EQ(refreshes, 0) << "not on every key";
        // Read straight after the last key: a usable text has a refresh waiting, an unusable one
        // has none, so that case needs no waiting time.
        EXPECT_EQ(app->live_refresh().pending(), c.refreshes);
        if (c.refreshes) {
            // Several keys lead to one refresh, "220" for example to one and not three.
            EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes == 1; }, 5000));
        }
        EXPECT_FALSE(app->live_refresh().pending());
    }
}

TEST_F(WorkbenchTest, ColourFieldsShowASwatchAndTheDialogStartsFromTheirColour) {
    store(four_titles());
    start_shown();
    auto* button = named<QPushButton>("btn_pick_color_main_color");
    auto* entry = named<QLineEdit>("var_main_color");
    // The short form doubles each digit, so #f00 becomes #FF0000 in the swatch and as the dialog's
    // starting colour.
    entry->setText(QStringLiteral("#f00"));
    EXPECT_EQ(button->property("swatch").toString(), QStringLiteral("#FF0000"));
    // Queued before the click, because the dialog is answered while the click is handled. The
    // lower-case answer must reach the field in capitals.
    ui.color_answers.push_back(QStringLiteral("#12ab34"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ui.color_initials, QStringList{QStringLiteral("#FF0000")});
    EXPECT_EQ(entry->text(), QStringLiteral("#12AB34"));
    EXPECT_EQ(button->property("swatch").toString(), QStringLiteral("#12AB34"));
    // A text that is no colour turns the swatch white; it does not keep the previous #12AB34.
    entry->setText(QStringLiteral("金色"));
    EXPECT_EQ(button->property("swatch").toString(), QStringLiteral("#FFFFFF")) << "as composition reads it";
}

TEST_F(WorkbenchTest, APictureOrFontThatCannotBeLoadedIsSaidUnderThePreviewAndFramedRed) {
    store(four_titles());
    start_shown();
    app->preview().open_preview_window();
    const QString missing_bg = tmp.filePath(QStringLiteral("没有.png"));
    // The file exists but holds no font, which leads to the loading error and not to the one for a
    // missing file.
    const QString not_a_font = write_file(tmp.filePath(QStringLiteral("坏.ttf")), "not a font");
    struct Case {
        const char* entry;
        QString path;
        QString notice;  // the start of the line under the picture
    };
    const Case cases[] = {
        {"ent_bg", missing_bg, QStringLiteral("[预览背景] 背景图片不存在：") + missing_bg},
        {"var_main_font", not_a_font, QStringLiteral("[主标题字体] 无法加载字体 ") + not_a_font},
        {"var_small_font", tmp.filePath(QStringLiteral("无.otf")),
         QStringLiteral("[小字字体] 字体文件不存在：") + tmp.filePath(QStringLiteral("无.otf"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        QLineEdit* entry = named<QLineEdit>(c.entry);
        entry->setText(c.path);
        // The mark follows the text at once, before any preview refresh.
        EXPECT_TRUE(entry->property("unreadable").toBool());
        // Called directly, so the notice can be read without waiting for the delayed refresh.
        app->preview()._refresh_preview();
        EXPECT_TRUE(app->preview().notice_text().contains(c.notice)) << app->preview().notice_text().toStdString();
        // An empty field must lose both the mark and the notice, which also keeps one case's error
        // out of the next.
        entry->clear();
        EXPECT_FALSE(entry->property("unreadable").toBool());
        app->preview()._refresh_preview();
        EXPECT_FALSE(app->preview().notice_text().contains(c.notice));
    }
}

}  // namespace
}  // namespace lt::test
