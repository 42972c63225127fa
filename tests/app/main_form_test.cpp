// The controls of the main window: bound both ways to their form values, named for screen
// readers and tests, laid out without clipping, and wired to their operations.

#include "app/form_binder.h"
#include "app/preview_controller.h"
#include "app_fixture.h"
#include "settings/cfg_fields.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <string>

namespace lt::test {
namespace {

using MainFormTest = AppTest;

// The controls bound to the rows of the field table that show in an entry, a check button or a
// drop-down; the title folder has no control of its own.
template <class Control>
std::vector<std::pair<QString, Control*>> bound(const App& app, FieldKind wanted) {
    std::vector<std::pair<QString, Control*>> out;
    for (const CfgField& f : cfg_fields()) {
        // Whatever is neither a flag nor a choice shows in an entry, so asking for FieldKind::Text
        // collects the fields of all the other kinds too, while Flag and Choice match only
        // themselves.
        const bool entry_kind = f.kind != FieldKind::Flag && f.kind != FieldKind::Choice;
        if (!f.form || (wanted == FieldKind::Text ? !entry_kind : f.kind != wanted)) continue;
        const QString name = QString::fromLatin1(f.form);
        // Rows are told apart by address: cfg_field returns a reference into the table that the
        // loop walks.
        if (&f == &cfg_field(&StickerConfig::txt_dir)) continue;
        // The cast gives null both for a name with no control and for a control of another class.
        // The pair is kept all the same, so that the caller's ASSERT_NE reports it by name.
        out.emplace_back(name, qobject_cast<Control*>(app.binder().control(name)));
    }
    return out;
}

TEST_F(MainFormTest, EveryShownFieldOfTheTableIsBoundToOneControlAndNoOtherNameIs) {
    start();
    // The names are compared both ways: each name in the table must have a control, and each
    // widget named var_ must be in the table. A field added on one side only fails one of the two
    // loops.
    std::set<QString> table;
    for (const CfgField& f : cfg_fields())
        if (f.form && &f != &cfg_field(&StickerConfig::txt_dir)) table.insert(QString::fromLatin1(f.form));
    for (const QString& name : table) EXPECT_NE(app->binder().control(name), nullptr) << name.toStdString();
    // A misspelt name in the form's construction is bound to nothing the table declares.
    for (auto* w : app->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.startsWith(QLatin1String("var_"))) {
            EXPECT_TRUE(table.contains(name)) << name.toStdString();
        }
    }
    // An unknown name gives null from the binder and from the table alike; neither lookup makes an
    // entry for it.
    EXPECT_EQ(app->binder().control(QStringLiteral("var_mian_size")), nullptr);
    EXPECT_EQ(cfg_field_of_form(QStringLiteral("var_mian_size")), nullptr);
}

TEST_F(MainFormTest, EntriesFollowTheirValuesAndTypingWritesThem) {
    start();
    FormValues& values = app->context().form;
    const auto entries = bound<QLineEdit>(*app, FieldKind::Text);
    // A lower bound, so that the loop cannot pass by running over an empty or shortened list.
    ASSERT_GE(entries.size(), 29u);
    for (const auto& [value, entry] : entries) {
        ASSERT_NE(entry, nullptr) << value.toStdString();
        // First from the value to the entry, then from the keys back to the value.
        values.set_text(value, QStringLiteral("程序 1"));
        EXPECT_EQ(entry->text(), QStringLiteral("程序 1")) << value.toStdString();
        entry->clear();
        // The leading space and the trailing x make this no valid number. The form values hold raw
        // text, and parsing and range limits come when the record is made from them.
        QTest::keyClicks(entry, QStringLiteral(" 7.5x"));
        EXPECT_EQ(values.text(value), QStringLiteral(" 7.5x")) << value.toStdString() << ": stored as typed";
    }
}

TEST_F(MainFormTest, CheckButtonsFollowTheirFlagsAndClicksWriteThem) {
    start_shown();
    FormValues& values = app->context().form;
    const auto checks = bound<QCheckBox>(*app, FieldKind::Flag);
    ASSERT_GE(checks.size(), 5u);
    for (const auto& [name, check] : checks) {
        const std::string n = name.toStdString();
        ASSERT_NE(check, nullptr) << n;
        // Set to false and then true, so that at least one of the two is a real change whatever
        // the default was. The clicks then start from a known ticked state.
        values.set_flag(name, false);
        EXPECT_FALSE(check->isChecked()) << n;
        values.set_flag(name, true);
        EXPECT_TRUE(check->isChecked()) << n;
        QTest::mouseClick(check, Qt::LeftButton);
        // Flags are kept among the form values as the texts "0" and "1".
        EXPECT_EQ(values.text(name), QStringLiteral("0")) << n;
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_EQ(values.text(name), QStringLiteral("1")) << n;
    }
}

TEST_F(MainFormTest, UntickingTheLastElementWarnsAndTurnsTheMainTitleBackOn) {
    start_shown();
    auto* main = find<QCheckBox>(QStringLiteral("var_draw_main"));
    auto* bottom = find<QCheckBox>(QStringLiteral("var_draw_bottom"));

    // With the main title still on, switching off the bottom strip leaves one element, so no
    // warning is due. The next click on the main title is the one that would leave none.
    QTest::mouseClick(bottom, Qt::LeftButton);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(form("var_draw_bottom"), QStringLiteral("0"));

    // Starts as true, so the later check for false holds only if the callback ran and found the
    // box unticked.
    bool main_on_while_shown = true;
    ui.on_message = [&](const ShownMessage&) { main_on_while_shown = main->isChecked(); };
    QTest::mouseClick(main, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], (ShownMessage{MessageKind::Warning, QStringLiteral("提示"),
                                             QStringLiteral("至少勾选一个生成内容（主标题或底部条）。")}));
    EXPECT_FALSE(main_on_while_shown) << "switched on again only after the box";
    EXPECT_TRUE(main->isChecked());
    EXPECT_EQ(form("var_draw_main"), QStringLiteral("1"));
    EXPECT_FALSE(bottom->isChecked());
}

TEST_F(MainFormTest, ASingleClickOpensEitherDropDownAndChoosingAPresetAppliesIt) {
    start_shown();
    auto* layout = find<QComboBox>(QStringLiteral("cbo_main_layout"));
    QTest::mouseClick(layout, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(layout->view()->isVisible());
    // The first list is closed again, so that only the second popup is open when its turn comes.
    layout->hidePopup();

    auto* canvas = find<QComboBox>(QStringLiteral("cbo_canvas"));
    QTest::mouseClick(canvas, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(canvas->view()->isVisible());
    QAbstractItemView* items = canvas->view();
    // setCurrentIndex on the view only moves the highlight to the fifth row. The Return key then
    // chooses it as a user would, which closes the list and applies the preset.
    items->setCurrentIndex(items->model()->index(4, 0));
    QTest::keyClick(items, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(canvas->view()->isVisible());

    EXPECT_EQ(form("var_canvas_preset"), QStringLiteral("720x720 方形"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("var_w"))->text(), QStringLiteral("720"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("var_h"))->text(), QStringLiteral("720"));
    // The preset reached the settings file as well, with no click on a save button.
    const StickerConfig saved = stored();
    EXPECT_EQ(saved.canvas_w, 720);
    EXPECT_EQ(saved.canvas_h, 720);
    EXPECT_EQ(saved.canvas_preset, QStringLiteral("720x720 方形"));
}

TEST_F(MainFormTest, MainLayoutChoiceIsStoredAndRefreshesThePreview) {
    start_shown();
    int refreshed = 0;
    app->context().refresh_preview = [&] { ++refreshed; };
    auto* layout = find<QComboBox>(QStringLiteral("cbo_main_layout"));
    layout->setFocus();
    // On a closed combo box the Down key goes to the next choice without opening the list, and
    // counts as a choice by the user.
    QTest::keyClick(layout, Qt::Key_Down);
    EXPECT_EQ(form("var_main_layout"), QStringLiteral("横排"));
    EXPECT_EQ(refreshed, 1);
}

TEST_F(MainFormTest, StyleRowSavesListsChoosesAndDeletesStyles) {
    // A style already on disk, and one that cannot be read.
    const QString folder = home.file(QStringLiteral(".title_sticker_cn_styles"));
    // The styles on disk have to be there before the window starts, since the first count of the
    // list already includes this one.
    write_file(folder + QStringLiteral("/Vlog 黄.json"), R"({"main_color": "#FFE000", "main_size": 120})");
    // A folder with the name of a style file: it cannot be read as a file whatever rights the test
    // runs with.
    QDir().mkpath(folder + QStringLiteral("/坏.json"));
    start_shown();
    auto* combo = find<QComboBox>(QStringLiteral("cbo_style"));
    // The four built-in styles first.
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("国风竖排（内置）"));
    EXPECT_EQ(combo->currentIndex(), -1) << "no style shows before one is chosen";
    EXPECT_TRUE(ui.log.contains(QStringLiteral("[样式] 无法读取，已跳过：") + folder + QStringLiteral("/坏.json")));

    // 300 differs from the 120 of the style on disk, so the size in the form tells later which of
    // the two styles was applied.
    find<QLineEdit>(QStringLiteral("var_main_size"))->setText(QStringLiteral("300"));
    // The answer to the question for a name that the save button asks.
    ui.text_answers.push_back(QStringLiteral("剧集"));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_save_style")), Qt::LeftButton);
    ASSERT_EQ(combo->count(), 6);
    // The saved style takes index 4, just after the four built-in ones, and moves the earlier one
    // to 5. The list is thus not in the order of saving.
    EXPECT_EQ(combo->itemText(4), QStringLiteral("剧集"));
    EXPECT_EQ(combo->itemText(5), QStringLiteral("Vlog 黄"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("剧集"));

    combo->setCurrentIndex(5);
    // setCurrentIndex does not emit textActivated, which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    emit combo->textActivated(combo->currentText());
    EXPECT_EQ(form("var_main_size"), QStringLiteral("120"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("var_main_color"))->text(), QStringLiteral("#FFE000"));
    // Choosing a style also saves the form, not only fills it.
    EXPECT_EQ(stored().main_size, 120);
    EXPECT_TRUE(ui.messages.empty());

    // Back to the saved style: it brings back the 300 that was in the form when it was stored.
    combo->setCurrentIndex(4);
    emit combo->textActivated(combo->currentText());
    EXPECT_EQ(form("var_main_size"), QStringLiteral("300"));

    // Answers the question asked before deleting. Afterwards the file is gone, the list is back to
    // five rows and none of them is selected.
    ui.yes_no_answers.push_back(true);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_delete_style")), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/剧集.json")));
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(MainFormTest, QuickCentreButtonChangesItsFieldsAndSavesTheForm) {
    start_shown();
    // Three values away from the centre. Only the bottom y may change, so a button wired to the
    // wrong field, or to several, would show in the other two.
    find<QLineEdit>(QStringLiteral("var_main_xr"))->setText(QStringLiteral("0.1"));
    find<QLineEdit>(QStringLiteral("var_bottom_xr"))->setText(QStringLiteral("0.2"));
    find<QLineEdit>(QStringLiteral("var_bottom_yr"))->setText(QStringLiteral("0.9"));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_center_bottom_y")), Qt::LeftButton);

    // The button writes the ratio with four decimals, while the fields left alone keep their text
    // as set: 0.2 does not become 0.2000.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("var_bottom_yr"))->text(), QStringLiteral("0.5000"));
    EXPECT_EQ(form("var_bottom_xr"), QStringLiteral("0.2"));
    EXPECT_EQ(form("var_main_xr"), QStringLiteral("0.1"));
    EXPECT_TRUE(ui.messages.empty()) << "saved silently";
    const StickerConfig saved = stored();
    // The file holds 0.5 for the centred field and also the 0.1 that was merely set in the form,
    // so the save took in more than the button's own field.
    EXPECT_DOUBLE_EQ(saved.bottom_y_ratio, 0.5);
    EXPECT_DOUBLE_EQ(saved.main_x_ratio, 0.1) << "the whole form is saved";
}

TEST_F(MainFormTest, FontPickersWriteTheChosenPathAndRefresh) {
    start_shown();
    int refreshed = 0;
    app->context().refresh_preview = [&] { ++refreshed; };
    const QList<FileFilter> filters = {{QStringLiteral("字体"), QStringLiteral("*.ttf;*.ttc;*.otf")},
                                       {QStringLiteral("所有文件"), QStringLiteral("*.*")}};
    struct Case {
        const char* button;
        const char* title;
        const char* value;
    };
    for (const Case c : {Case{"btn_pick_main_font", "选择主标题字体", "var_main_font"},
                         Case{"btn_pick_small_font", "选择小字字体", "var_small_font"}}) {
        // Cleared for each button, so the numbers below count that button's two clicks only.
        ui.dialog_titles.clear();
        ui.dialog_filters.clear();
        refreshed = 0;
        auto* button = find<QPushButton>(QString::fromLatin1(c.button));

        // No answer is queued, so the file dialog opens, its title is recorded, and it returns
        // without a path. Value and preview stay as they were.
        QTest::mouseClick(button, Qt::LeftButton);  // cancelled
        EXPECT_EQ(form(c.value), QString()) << c.value;
        EXPECT_EQ(refreshed, 0);

        ui.open_file_answers.push_back(QStringLiteral("/字体/楷 体.ttf"));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(find<QLineEdit>(QString::fromLatin1(c.value))->text(), QStringLiteral("/字体/楷 体.ttf"));
        EXPECT_EQ(refreshed, 1);
        // One title from the cancelled click and one from the answered click.
        EXPECT_EQ(ui.dialog_titles, (QStringList{QString::fromUtf8(c.title), QString::fromUtf8(c.title)}));
        ASSERT_EQ(ui.dialog_filters.size(), 2u);
        EXPECT_EQ(ui.dialog_filters[1].size(), 2);
        // EXPECT_EQ on the sizes does not stop the test, so the loop is bounded by both lists to
        // stay within them.
        for (int i = 0; i < filters.size() && i < ui.dialog_filters[1].size(); ++i) {
            EXPECT_EQ(ui.dialog_filters[1][i].name, filters[i].name);
            EXPECT_EQ(ui.dialog_filters[1][i].patterns, filters[i].patterns);
        }
    }
}

TEST_F(MainFormTest, FontChosenByNameFillsTheFieldWithItsFace) {
    start_shown();
    int refreshed = 0;
    app->context().refresh_preview = [&] { ++refreshed; };
    const QString mono = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc#1");
    // The answers are used up in order: the first click gets the face, the second is cancelled.
    ui.font_answers = {{FontChoice::Face, mono}, {FontChoice::Cancelled, {}}};
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_pick_main_font")), Qt::LeftButton);
    EXPECT_EQ(form("var_main_font"), mono);
    EXPECT_EQ(refreshed, 1);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_pick_small_font")), Qt::LeftButton);
    EXPECT_EQ(form("var_small_font"), QString());
    // Still 1: the cancelled choice changed no field and refreshed nothing.
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(ui.dialog_titles.isEmpty()) << "no file dialog";
    ASSERT_EQ(ui.font_asks.size(), 2);
    // A recorded request begins with the dialog's title, followed by a bar.
    EXPECT_TRUE(ui.font_asks[0].startsWith(QStringLiteral("选择主标题字体|")));
    EXPECT_TRUE(ui.font_asks[1].startsWith(QStringLiteral("选择小字字体|")));

    // The field shows the family by its name, the file in its tooltip; the list opened on the
    // field's font.
    auto* field = find<QLineEdit>(QStringLiteral("var_main_font"));
    EXPECT_EQ(field->text(), QStringLiteral("文泉驿等宽正黑"));
    EXPECT_TRUE(field->toolTip().endsWith(mono)) << field->toolTip().toStdString();
    ui.font_answers = {{FontChoice::Cancelled, {}}};
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_pick_main_font")), Qt::LeftButton);
    // The list is opened with the value kept in the form, path and face number, and not with the
    // family name that the field displays.
    EXPECT_EQ(ui.font_currents.last(), mono);

    // A family's name typed is its face; a path typed stays a path.
    const struct {
        QString typed;
        QString value;
    } typed[] = {
        {QStringLiteral("wenquanyi zen hei mono"), mono},
        {QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc"), QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc")},
        {QStringLiteral("没有这种字体"), QStringLiteral("没有这种字体")},
    };
    for (const auto& t : typed) {
        // selectAll makes insert replace the old text instead of adding to it. The focus stays in
        // the field, and its text must remain exactly as typed even where the value behind it
        // becomes a path: the lower-case family name gives the "#1" face.
        field->setFocus();
        field->selectAll();
        field->insert(t.typed);  // as typed
        EXPECT_EQ(form("var_main_font"), t.value) << t.typed.toStdString();
        EXPECT_EQ(field->text(), t.typed);
    }
}

TEST_F(MainFormTest, EachColourButtonWritesItsOwnValue) {
    start_shown();
    int refreshed = 0;
    app->context().refresh_preview = [&] { ++refreshed; };
    const char* values[] = {"var_main_color", "var_main_stroke_color", "var_small_color", "var_bottom_stroke_color"};
    for (const char* v : values) {
        const QString before = form(v);
        // v + 4 skips "var_", so var_main_color leads to btn_pick_color_main_color. No colour is
        // queued in this first round, so each dialog counts as cancelled.
        QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_pick_color_") + QString::fromLatin1(v + 4)), Qt::LeftButton);
        EXPECT_EQ(form(v), before) << v << ": cancelled";
    }
    EXPECT_EQ(refreshed, 0);
    for (const char* v : values) {
        // All four are set to black before each click, so a button that writes a second field is
        // caught by the loop below.
        for (const char* other : values) app->context().form.set_text(QString::fromLatin1(other), QStringLiteral("#000000"));
        // Given in lower case and expected back in upper case: the form keeps colours in one
        // spelling.
        ui.color_answers.push_back(QStringLiteral("#12ab34"));
        QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_pick_color_") + QString::fromLatin1(v + 4)), Qt::LeftButton);
        EXPECT_EQ(find<QLineEdit>(QString::fromLatin1(v))->text(), QStringLiteral("#12AB34")) << v;
        // Comparing the pointers is enough, since both loops run over the same array.
        for (const char* other : values)
            if (other != v) {
                EXPECT_EQ(form(other), QStringLiteral("#000000")) << v << " also wrote " << other;
            }
    }
    // One refresh for each of the four buttons. The black values set by the program caused none.
    EXPECT_EQ(refreshed, 4);
    for (const QString& t : ui.dialog_titles) EXPECT_EQ(t, QStringLiteral("选择颜色"));
}

TEST_F(MainFormTest, ATypedOutputFolderIsKeptWhenATitleFolderIsLoaded) {
    QTemporaryDir tmp;
    const QString titles = tmp.filePath(QStringLiteral("稿件"));
    write_file(titles + QStringLiteral("/第1集.txt"), "山河故人\n");
    StickerConfig cfg;
    cfg.auto_open_preview = 0;
    store(cfg);
    start_shown();
    // The output folder starts out following the title folder. Only then does the 1 at the end
    // prove that typing switched this off.
    ASSERT_EQ(app->context().cfg.user_set_out, 0);

    auto* out = find<QLineEdit>(QStringLiteral("ent_out"));
    out->setFocus();
    out->selectAll();
    const QString typed = tmp.filePath(QStringLiteral("成品"));
    out->insert(typed);  // as typed: an edit by the user, not the program
    // Loading the folder is the moment when an output folder that still follows the titles would
    // be replaced.
    app->title_list()._set_title_dir(titles);

    EXPECT_EQ(out->text(), typed);
    EXPECT_EQ(form("var_out_dir"), typed);
    EXPECT_EQ(stored().out_dir, typed);
    EXPECT_EQ(stored().user_set_out, 1);
}

TEST_F(MainFormTest, ButtonsReachTheirOperations) {
    const QString out = home.file(QStringLiteral("输出"));
    QDir().mkpath(out);
    StickerConfig cfg;
    // The record starts with an output folder and a background, so that the open and clear buttons
    // have something to act on.
    cfg.out_dir = out;
    cfg.user_set_out = 1;
    cfg.preview_bg = QStringLiteral("/bg.png");
    cfg.auto_open_preview = 0;
    store(cfg);
    start_shown();
    int refreshed = 0;
    app->context().refresh_preview = [&] { ++refreshed; };
    auto click = [&](const char* name) { QTest::mouseClick(find<QPushButton>(QString::fromLatin1(name)), Qt::LeftButton); };

    // The four dialogs have no answers queued and are cancelled. Their titles, in the order of the
    // clicks, show that each button reached its own dialog, and the folder opened below is still
    // the stored one.
    click("btn_pick_out_dir");
    click("btn_pick_txt_files");
    click("btn_pick_txt_folder");
    click("btn_pick_bg");
    EXPECT_EQ(ui.dialog_titles, (QStringList{QStringLiteral("选择输出目录"), QStringLiteral("选择标题文件（可多选）"),
                                             QStringLiteral("选择TXT文件夹"), QStringLiteral("选择预览背景图片")}));

    click("btn_open_out_dir");
    EXPECT_EQ(ui.opened_folders, QStringList{out});

    click("btn_clear_bg");
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ent_bg"))->text(), QString());
    // Earlier clicks may have refreshed too, so only the difference made by this button is
    // checked.
    const int before = refreshed;
    click("btn_refresh_preview");
    EXPECT_EQ(refreshed, before + 1);

    click("btn_clear_txt_list");
    click("btn_restore_auto_output");
    // The whole log is compared, so none of the clicks before these two may have written a line.
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("[标题] 已清空列表。"), QStringLiteral("[输出目录] 已恢复自动跟随标题文件夹。")}));

    // 5000 is above the limit: applying the size puts 4000 back in the entry and in the saved
    // record.
    find<QLineEdit>(QStringLiteral("var_w"))->setText(QStringLiteral("5000"));
    click("btn_apply_canvas_size");
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("var_w"))->text(), QStringLiteral("4000"));
    EXPECT_EQ(stored().canvas_w, 4000);

    click("btn_save_defaults");
    // The list was emptied above, so generating ends at once with the message that no title is
    // chosen, and no images are made.
    click("btn_generate");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("已保存"));
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("没有选择任何标题。"));

    // Checked just before the click, so that a preview opened by an earlier button cannot pass for
    // this one's work.
    EXPECT_EQ(app->preview().preview_window(), nullptr);
    click("btn_open_preview");
    EXPECT_NE(app->preview().preview_window(), nullptr);
}

TEST_F(MainFormTest, TheVideoFolderIsChosenAndEmptiedByItsButtons) {
    const QString clips = home.file(QStringLiteral("原片"));
    QDir().mkpath(clips);
    StickerConfig cfg;
    cfg.auto_open_preview = 0;
    store(cfg);
    start_shown();
    int refreshed = 0;
    app->context().refresh_preview = [&] { ++refreshed; };
    auto* field = find<QLineEdit>(QStringLiteral("var_video_dir"));
    auto click = [&](const char* name) { QTest::mouseClick(find<QPushButton>(QString::fromLatin1(name)), Qt::LeftButton); };

    ui.folder_answers.push_back(clips);
    click("btn_pick_video_dir");
    EXPECT_EQ(ui.dialog_titles, QStringList{QStringLiteral("选择视频文件夹")});
    EXPECT_EQ(field->text(), clips);
    // A null string stands for a folder dialog that was cancelled.
    ui.folder_answers.push_back(QString());  // cancelled: the folder stays
    click("btn_pick_video_dir");
    EXPECT_EQ(form("var_video_dir"), clips);
    click("btn_clear_video_dir");
    EXPECT_EQ(field->text(), QString());
    // One refresh for the chosen folder and one for emptying it; the cancelled dialog adds none.
    EXPECT_EQ(refreshed, 2);

    // Typed values reach the record when it is saved, with their ranges.
    field->setText(clips);
    find<QLineEdit>(QStringLiteral("var_opening"))->setText(QStringLiteral("45"));
    find<QLineEdit>(QStringLiteral("var_fade"))->setText(QStringLiteral("0"));
    QTest::mouseClick(find<QCheckBox>(QStringLiteral("var_reencode_all")), Qt::LeftButton);
    click("btn_save_defaults");
    const StickerConfig saved = stored();
    EXPECT_EQ(saved.video_dir, clips);
    // The 45 typed is cut to the upper limit of 30 seconds on saving, while a fade of 0 is within
    // its range and is kept, not replaced by a default.
    EXPECT_EQ(saved.opening_seconds, 30.0);
    EXPECT_EQ(saved.fade_seconds, 0.0);
    EXPECT_EQ(saved.reencode_all, 1);
}

TEST_F(MainFormTest, LabelsAndFramesCarryTheirTexts) {
    start();
    // A multiset, so that a label that appears twice by mistake is noticed as well as a missing
    // one. Labels outside the lists below are not checked.
    std::multiset<QString> labels;
    for (QLabel* l : app->findChildren<QLabel*>()) labels.insert(l->text());
    const char* expected[] = {
        "输出目录：", "预览背景(可选)：", "画布尺寸：", "x", "生成内容：", "主标题方向：", "(竖排=逐字换行)", "底部左：",
        "样式：", "印章字：", "底部右：", "主标题字体：", "主字号：", "小字字体：", "小字号：", "主色：", "描边：", "小字色：",
        "底描边宽：", "位置(可在预览里拖动)：", "主 x/y", "底 center_x/y", "快速居中：", "印章(w/h/r)：",
        "裂变复制数：", "(0=不复制)", "视频文件夹(可选)：", "片头时长(秒)：", "淡出(秒)：",
        "拖入提示：可把“TXT文件夹/单个TXT/多个TXT”拖到列表或窗口内。"};
    for (const char* e : expected) EXPECT_EQ(labels.count(QString::fromUtf8(e)), 1u) << e;
    for (const char* twice : {"描边色：", "透明度(0~255)：", "强度(0~255)："})
        EXPECT_EQ(labels.count(QString::fromUtf8(twice)), 2u) << twice;

    // The form's frames, then those of the run panel under it.
    QStringList frames;
    // The two areas are searched one after the other, which fixes the order between them: frames
    // of the form first, then those of the run panel.
    for (const char* area : {"page", "run_panel"})
        for (QGroupBox* g : find<QWidget>(QString::fromLatin1(area))->findChildren<QGroupBox*>()) frames << g->title();
    EXPECT_EQ(frames, (QStringList{QStringLiteral("TXT列表（第1行=主标题，第2行=副标题可选）"), QStringLiteral("参数"),
                                   QStringLiteral("执行"), QStringLiteral("日志")}));
}

TEST_F(MainFormTest, EveryControlHasAnAccessibleNameAndAUniqueObjectName) {
    start();
    std::set<QString> names;
    int controls = 0;
    for (QWidget* w : app->centralWidget()->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w);
        // Children of a line edit are Qt's own parts, such as a button inside the field, and need
        // no names of ours.
        if (!control || qobject_cast<QLineEdit*>(w->parentWidget())) continue;
        ++controls;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        EXPECT_FALSE(w->objectName().isEmpty()) << w->accessibleName().toStdString();
        // insert reports false for a name already in the set, which is how a repeated object name
        // is found.
        EXPECT_TRUE(names.insert(w->objectName()).second) << w->objectName().toStdString();
    }
    // The exact number of controls; it has to be changed along with the form whenever one is added
    // or removed.
    EXPECT_EQ(controls, 83);

    // Where several entries share a row, the spoken name is the row's label followed by the
    // entry's own part, as in 画布尺寸 w and 画布尺寸 h. Otherwise a screen reader would say the same for
    // both.
    const std::pair<const char*, const char*> spoken[] = {
        {"ent_out", "输出目录"},       {"var_w", "画布尺寸 w"},        {"var_h", "画布尺寸 h"},
        {"var_main_xr", "主 x/y x"},   {"var_main_yr", "主 x/y y"},    {"var_bottom_yr", "底 center_x/y y"},
        {"var_seal_w", "印章(w/h/r) w"}, {"var_seal_r", "印章(w/h/r) r"}, {"var_left", "底部左"},
        {"cbo_canvas", "画布尺寸"},    {"lst", "TXT列表"},             {"log", "日志"},
        {"btn_generate", "生成PNG"},   {"var_auto_open", "导入/选择后自动打开预览"},
        {"cbo_style", "样式"},          {"btn_save_style", "把当前参数存为命名样式"}, {"btn_delete_style", "删除所选样式"},
        {"btn_about", "关于澜亭字幕坊"},
        {"var_video_dir", "视频文件夹(可选)"}, {"btn_pick_video_dir", "选择视频文件夹"}, {"btn_clear_video_dir", "清空视频文件夹"},
        {"var_opening", "片头时长(秒)"}, {"var_fade", "淡出(秒)"}, {"var_reencode_all", "整段重编码"},
    };
    for (const auto& [object, name] : spoken)
        EXPECT_EQ(find<QWidget>(QString::fromLatin1(object))->accessibleName(), QString::fromUtf8(name)) << object;
}

// Leaf controls of the window, the list box and log included.
std::vector<QWidget*> controls_of(QMainWindow* window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->centralWidget()->findChildren<QWidget*>()) {
        // The popup of a combo box is a window of its own though it is a child widget, and parts
        // inside a line edit lie over it by design. Either would be reported as an overlap.
        if (w->isWindow() || qobject_cast<QLineEdit*>(w->parentWidget())) continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w) || qobject_cast<QPlainTextEdit*>(w))
            out.push_back(w);
    }
    return out;
}

// No control gets less than its minimum, and none overlaps another.
void expect_none_squeezed(QMainWindow* window) {
    const auto controls = controls_of(window);
    for (QWidget* w : controls) {
        // Some of the controls, plain labels among them, may have no object name; the accessible
        // name then has to do for the failure text.
        const QString what = w->objectName().isEmpty() ? w->accessibleName() : w->objectName();
        // The larger of the layout's hint and any minimum set on the widget, in each direction.
        const QSize min = w->minimumSizeHint().expandedTo(w->minimumSize());
        // A control held to a maximum below its minimum hint is measured against that maximum, or
        // a deliberately narrow entry would fail.
        EXPECT_GE(w->width(), std::min(min.width(), w->maximumWidth())) << what.toStdString();
        EXPECT_GE(w->height(), std::min(min.height(), w->maximumHeight())) << what.toStdString();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label can be as wide as its layout allows and still cut its text, so the width of
            // the text itself is measured, taken as a single line.
            EXPECT_GE(w->width(), label->fontMetrics().horizontalAdvance(label->text())) << what.toStdString();
        }
        // What shows on the screen: the form scrolled under the run panel is clipped there.
        const auto shown = [window](QWidget* c) {
            // visibleRegion is in the control's own coordinates, so its corner is mapped to the
            // window before two controls are compared. A control scrolled wholly out of sight has
            // an empty region, and an empty rectangle intersects nothing.
            const QRect v = c->visibleRegion().boundingRect();
            return QRect(c->mapTo(window, v.topLeft()), v.size());
        };
        const QRect r = shown(w);
        for (QWidget* other : controls) {
            // Hidden controls may share a place with others without harm.
            if (other == w || !other->isVisible() || !w->isVisible()) continue;
            const QRect o = shown(other);
            EXPECT_FALSE(r.intersects(o)) << what.toStdString() << " overlaps " << other->objectName().toStdString()
                                          << " " << other->accessibleName().toStdString();
        }
    }
}

TEST_F(MainFormTest, AtTheStartSizeEveryControlShowsWhole) {
    start_shown();
    // The test sets the size itself, so the result does not depend on the size that the window
    // picks for the screen it runs on.
    app->resize(980, 960);  // as on a screen with room for it
    QCoreApplication::processEvents();
    expect_none_squeezed(app.get());
    for (QWidget* w : controls_of(app.get())) {
        if (!w->isVisible()) continue;
        // The full rectangle is checked here, not just its visible part, so a control that is
        // partly cut off at the window's edge fails.
        EXPECT_TRUE(app->rect().contains(QRect(w->mapTo(app.get(), QPoint(0, 0)), w->size())))
            << w->objectName().toStdString();
    }
    auto* scroller = find<QScrollArea>(QStringLiteral("page_scroller"));
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
}

TEST_F(MainFormTest, OnALaptopTheRunRowAndTheLogStayInViewWhileTheFormScrolls) {
    start_shown();
    app->resize(980, 728);  // a 1366x768 screen
    QCoreApplication::processEvents();
    auto* scroller = find<QScrollArea>(QStringLiteral("page_scroller"));
    // Without a scroll bar there would be nothing to scroll and the comparison below would prove
    // nothing, so the test stops here.
    ASSERT_TRUE(scroller->verticalScrollBar()->isVisible());
    // The area the form scrolls in. The kept controls must lie outside it, or they would move with
    // the form.
    const QRect form_area(scroller->mapTo(app.get(), QPoint(0, 0)), scroller->size());
    const char* kept[] = {"btn_generate", "btn_generate_selected", "btn_open_preview", "btn_refresh_preview",
                          "btn_stop", "log"};
    std::map<std::string, QRect> at_start;
    for (const char* name : kept) {
        auto* w = find<QWidget>(QString::fromLatin1(name));
        const QRect r(w->mapTo(app.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible()) << name;
        EXPECT_TRUE(app->rect().contains(r)) << name;
        EXPECT_FALSE(form_area.intersects(r)) << name;
        at_start[name] = r;
    }
    auto* log = find<QPlainTextEdit>(QStringLiteral("log"));
    // The log must show at least three lines of text even at this height.
    EXPECT_GE(log->viewport()->height(), 3 * log->fontMetrics().lineSpacing());

    // Scrolled from one end to the other. Each kept control must still have the rectangle recorded
    // before, both place and size.
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    for (const char* name : kept) {
        auto* w = find<QWidget>(QString::fromLatin1(name));
        EXPECT_EQ(QRect(w->mapTo(app.get(), QPoint(0, 0)), w->size()), at_start[name]) << name;
    }

    // Dragging the splitter up gives the log the form's lines.
    auto* splitter = find<QSplitter>(QStringLiteral("log_splitter"));
    const int log_before = log->height();
    // Index 0 is the form and index 1 the log. What one loses the other gains, so the sum stays
    // the same and the splitter can give exactly these sizes.
    QList<int> sizes = splitter->sizes();
    sizes[0] -= 150;
    sizes[1] += 150;
    splitter->setSizes(sizes);
    QCoreApplication::processEvents();
    EXPECT_EQ(log->height(), log_before + 150);
}

TEST_F(MainFormTest, AtTheMinimumSizeTheWindowScrollsRatherThanSqueezing) {
    start_shown();
    app->resize(760, 520);
    QCoreApplication::processEvents();
    // A window whose own minimum were larger would not shrink this far, and the checks below would
    // then be about another size.
    ASSERT_EQ(app->size(), QSize(760, 520));
    expect_none_squeezed(app.get());
    auto* scroller = find<QScrollArea>(QStringLiteral("page_scroller"));
    // Either bar will do: what counts is that the form scrolls instead of pressing its controls
    // below their minimum.
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible() || scroller->horizontalScrollBar()->isVisible());
}

TEST_F(MainFormTest, ExtraHeightGoesToTheLogAndExtraWidthToThePathsListAndColumnOne) {
    start_shown();
    // The starting size has to show the form whole. If the form were still scrolling, part of the
    // added height would go to it and not to the log.
    app->resize(980, 960);
    QCoreApplication::processEvents();
    auto* log = find<QPlainTextEdit>(QStringLiteral("log"));
    auto* lst = find<QListWidget>(QStringLiteral("lst"));
    auto* out = find<QLineEdit>(QStringLiteral("ent_out"));
    auto* font = find<QLineEdit>(QStringLiteral("var_main_font"));
    auto* size = find<QLineEdit>(QStringLiteral("var_main_size"));
    // All sizes are taken before the window grows, since the checks are on differences and not on
    // sizes that depend on the font.
    const QSize log0 = log->size(), lst0 = lst->size(), out0 = out->size(), font0 = font->size(), size0 = size->size();

    // 200 px more in each direction. The log must take all the added height, and the output path,
    // the list and the font entry each take all the added width, as they lie in different rows.
    app->resize(1180, 1160);
    QCoreApplication::processEvents();

    EXPECT_EQ(log->height(), log0.height() + 200);
    EXPECT_EQ(lst->height(), lst0.height());
    EXPECT_EQ(out->width(), out0.width() + 200);
    EXPECT_EQ(lst->width(), lst0.width() + 200);
    EXPECT_EQ(font->width(), font0.width() + 200);
    // The entry for the font size changes in neither direction: a short number gains nothing from
    // more room.
    EXPECT_EQ(size->size(), size0);
}

}  // namespace
}  // namespace lt::test
