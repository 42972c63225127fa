/*
 * Drives the actions of the title list on real temporary files, with a recorder in place of the
 * desktop, and checks what they leave in the form, the settings record and file, the rows and the
 * log. Loading a folder replaces the list, while adding files merges into it; both move the title
 * folder and, in automatic mode, can set an output folder below it. Previews open through timers
 * that wait until a test runs them. Several tests delete the settings file or clear the log
 * midway, so that later checks see the last action alone.
 */
#include "titles/title_list.h"

#include "titles/title_files.h"
#include "title_list_fixture.h"

#include <QFile>

#include <unistd.h>

namespace lt::test {
namespace {

const ShownMessage kNoFolder{MessageKind::Error, "错误", "标题文件夹不存在。"};
const ShownMessage kNoTitleFiles{MessageKind::Error, "错误", "该文件夹里没有找到 .txt 文件。"};
const ShownMessage kNoValidFile{MessageKind::Error, "错误", "未选择有效的标题文件（.txt、.csv、.xlsx）。"};

using TitleList = TitleListFixture;

// The option replaces the main title alone. The subtitle is still the second line with text, so
// 第一集.txt keeps 副标题, and a file of one line does not have that line moved down to the subtitle.
TEST_F(TitleList, TitlesForPathFollowTheFileNameOption) {
    const QString three = make_txt("第一集.txt", "标题\n\n副标题\n第三行\n");
    const QString single = make_txt("第二集.txt", "标题\n");
    ctx.form.set_flag("var_use_txt_name", false);
    EXPECT_EQ(list._get_titles_for_path(three), (TitlePair{"标题", "副标题"}));
    EXPECT_EQ(list._get_titles_for_path(single), (TitlePair{"标题", ""}));
    ctx.form.set_flag("var_use_txt_name", true);
    EXPECT_EQ(list._get_titles_for_path(three), (TitlePair{"第一集", "副标题"}));
    EXPECT_EQ(list._get_titles_for_path(single), (TitlePair{"第二集", ""}));
}

// After the load the loop changes nothing but the form's flag and calls no action to redraw, so
// the rows have to follow the form itself.
TEST_F(TitleList, RowsShowTheMainTitleTheCheckBoxDraws) {
    const QString dir = make_dir("稿件");
    make_txt("稿件/第01集.txt", "山河故人\n一别经年\n");
    make_txt("稿件/第02集.txt", "");  // an empty file is drawn with its name either way
    list._set_title_dir(dir);
    ui.selected_row = 1;
    const int shown = ui.rows_shown;

    // Each state as the click, an undo or a style sets it; the selection stays where it was.
    const struct {
        bool use_file_name;
        QStringList rows;
    } cases[] = {
        {true, {"第01集.txt：第01集", "第02集.txt：第02集"}},
        {false, {"第01集.txt：山河故人", "第02集.txt：第02集"}},
        {true, {"第01集.txt：第01集", "第02集.txt：第02集"}},
    };
    for (const auto& c : cases) {
        ctx.form.set_flag("var_use_txt_name", c.use_file_name);
        EXPECT_EQ(ui.rows, c.rows) << c.use_file_name;
        // The part of the row after the first full-width colon must equal the title that would be
        // drawn: 第01集.txt：山河故人 gives 山河故人.
        EXPECT_EQ(list._get_titles_for_path(dir + "/第01集.txt").main_title, c.rows[0].section("：", 1));
        EXPECT_EQ(ui.selected_row, 1);
    }
    EXPECT_EQ(ui.rows_shown, shown);  // texts replaced in place, the list not rebuilt
}

TEST_F(TitleList, FolderLoadListsSortsAndFollowsTheOutputFolder) {
    const QString dir = make_dir("稿件");
    for (const char* n : {"第2集.txt", "第10集.txt", "B.txt", "a.txt", "notes.docx"}) make_txt(QString("稿件/") + n);

    list._set_title_dir(dir);

    EXPECT_EQ(items(), (QStringList{dir + "/第2集.txt", dir + "/第10集.txt", dir + "/a.txt", dir + "/B.txt"}));
    EXPECT_EQ(ui.rows, (QStringList{"第2集.txt：第2集", "第10集.txt：第10集", "a.txt：a", "B.txt：B"}));
    EXPECT_EQ(ui.count_label, "已选：1/4");
    EXPECT_EQ(ui.selected_row, 0);
    EXPECT_EQ(txt_dir(), dir);
    EXPECT_EQ(ctx.cfg.txt_dir, dir);
    EXPECT_EQ(out_dir(), dir + "/_贴片输出");
    EXPECT_EQ(ctx.cfg.out_dir, dir + "/_贴片输出");
    EXPECT_TRUE(QFileInfo(dir + "/_贴片输出").isDir());
    expect_cfg_file_matches_record();
    EXPECT_EQ(ui.log, QStringList{"[标题] 载入文件夹：" + dir + "（4 个）"});
    EXPECT_TRUE(ui.messages.empty());

    // The recorder keeps the timer until run_timers is called, so the count of opened previews is
    // still 0 here. A load does not refresh the preview at once, as a user's click does; it asks
    // for the later opening.
    ASSERT_EQ(ui.timers.size(), 1u);
    EXPECT_EQ(ui.timers[0].ms, 60);
    EXPECT_EQ(previews_opened, 0);
    ui.run_timers();
    EXPECT_EQ(previews_opened, 1);
    EXPECT_EQ(previews_refreshed, 0);
}

TEST_F(TitleList, FolderLoadSelection) {
    const QString dir = make_dir("稿件");
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) make_txt(QString("稿件/") + n);

    // The third argument names the file to select, without its folder; c.txt sorts third, so row
    // 2. A name that is not in the list falls back to row 0, as the last call shows.
    list._set_title_dir(dir, true, "c.txt");
    EXPECT_EQ(ui.selected_row, 2);

    ui.selected_row.reset();
    list._set_title_dir(dir, false);
    EXPECT_EQ(ui.selected_row, std::nullopt);

    list._set_title_dir(dir, true, "缺失.txt");
    EXPECT_EQ(ui.selected_row, 0);
}

TEST_F(TitleList, FolderLoadReplacesAddedFilesAndKeepsAChosenOutputFolder) {
    make_txt("别处/单独.txt");
    list._add_title_files({at("别处/单独.txt")});
    const QString dir = make_dir("稿件");
    make_txt("稿件/a.txt");
    // A value of 1 marks the output folder as the user's choice. The load then neither changes it
    // nor creates _贴片输出, though it still saves the settings.
    ctx.cfg.user_set_out = 1;
    ctx.form.set_text("var_out_dir", "/自选");
    ctx.cfg.out_dir = "/自选";

    list._set_title_dir(dir);

    EXPECT_EQ(items(), QStringList{dir + "/a.txt"});
    EXPECT_EQ(out_dir(), "/自选");
    EXPECT_FALSE(QFileInfo::exists(dir + "/_贴片输出"));
    expect_cfg_file_matches_record();
}

// Text in the output field is not a choice by itself: user_set_out is still 0, so the load
// overwrites it.
TEST_F(TitleList, FolderLoadReplacesATypedOutputFolderInAutomaticMode) {
    const QString dir = make_dir("稿件");
    make_txt("稿件/a.txt");
    ctx.form.set_text("var_out_dir", at("手输"));
    list._set_title_dir(dir);
    EXPECT_EQ(out_dir(), dir + "/_贴片输出");
}

// A folder without title files still changes the list and the title folder. The steps after that
// do not happen: the output folder, settings file, log and timers stay as they were.
TEST_F(TitleList, FolderWithoutTitleFilesEmptiesTheList) {
    make_txt("旧/a.txt");
    list._add_title_files({at("旧/a.txt")});
    const QString old_out = out_dir();
    // The addition above saved settings, wrote a log line and started a timer; these are removed
    // so that the checks below see the effects of the load alone.
    QFile::remove(ctx.cfg_path);
    ui.log.clear();
    ui.timers.clear();
    const QString empty = make_dir("空");
    make_txt("空/notes.docx");

    list._set_title_dir(empty);

    EXPECT_TRUE(ctx._title_items.empty());
    EXPECT_TRUE(ui.rows.isEmpty());
    EXPECT_EQ(ui.count_label, "已选：0/0");
    EXPECT_EQ(ui.messages, std::vector{kNoTitleFiles});
    EXPECT_EQ(txt_dir(), empty);
    EXPECT_EQ(ctx.cfg.txt_dir, empty);
    EXPECT_EQ(out_dir(), old_out);
    EXPECT_FALSE(cfg_written());
    EXPECT_TRUE(ui.log.isEmpty());
    EXPECT_TRUE(ui.timers.empty());
}

// Unlike a folder without title files, a missing one leaves the list as it was. The new folder
// reaches the form and the record in memory, but not the settings file.
TEST_F(TitleList, MissingFolderChangesOnlyTheTitleFolder) {
    make_txt("旧/a.txt");
    list._add_title_files({at("旧/a.txt")});
    QFile::remove(ctx.cfg_path);
    const QStringList before = items();
    const QString old_out = out_dir();

    list._set_title_dir(at("缺失"));

    EXPECT_EQ(ui.messages, std::vector{kNoFolder});
    EXPECT_EQ(txt_dir(), at("缺失"));
    EXPECT_EQ(ctx.cfg.txt_dir, at("缺失"));
    EXPECT_EQ(items(), before);
    EXPECT_EQ(out_dir(), old_out);
    EXPECT_FALSE(cfg_written());
}

TEST_F(TitleList, FolderThatCannotBeListedEndsSilently) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from listing";
    const QString locked = make_dir("锁定");
    make_txt("锁定/a.txt");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    list._set_title_dir(locked);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ctx._title_items.empty());
    EXPECT_EQ(txt_dir(), locked);
    EXPECT_FALSE(cfg_written());
}

// The flag stops the timers of a load, an addition and a click alike. The one refresh counted
// comes from the click, which does that without a timer.
TEST_F(TitleList, AutomaticPreviewOffStartsNoTimer) {
    ctx.form.set_flag("var_auto_open", false);
    const QString dir = make_dir("稿件");
    make_txt("稿件/a.txt");
    list._set_title_dir(dir);
    list._add_title_files({dir + "/a.txt"});
    list._on_list_select();
    EXPECT_TRUE(ui.timers.empty());
    EXPECT_EQ(previews_refreshed, 1);
}

// The folder is put in front of a name just where the name repeats: 第1集.txt occurs twice and gets
// 甲/ or 乙/, 第2集.txt occurs once and stays short. Sorting goes by folder first, so a2 moves ahead
// of b1, while the title and output folders follow the first file given.
TEST_F(TitleList, SameNamedFilesFromTwoFoldersShowTheirFolder) {
    const QString a1 = make_txt("甲/第1集.txt");
    const QString b1 = make_txt("乙/第1集.txt");
    const QString a2 = make_txt("甲/第2集.txt");

    list._add_title_files({a1, b1, a2});

    // Folders in Chinese order: 甲 (jia) before 乙 (yi).
    EXPECT_EQ(items(), (QStringList{a1, a2, b1}));
    EXPECT_EQ(ui.rows, (QStringList{"甲/第1集.txt：第1集", "第2集.txt：第2集", "乙/第1集.txt：第1集"}));
    EXPECT_EQ(ui.count_label, "已选：1/3");
    EXPECT_EQ(ui.selected_row, 0);  // the first file given
    EXPECT_EQ(txt_dir(), at("甲"));
    EXPECT_EQ(out_dir(), at("甲/_贴片输出"));
    EXPECT_TRUE(QFileInfo(at("甲/_贴片输出")).isDir());
    expect_cfg_file_matches_record();
    EXPECT_EQ(ui.log, QStringList{"[标题] 追加文件：+3（共 3 个）"});
    ASSERT_EQ(ui.timers.size(), 1u);
    EXPECT_EQ(ui.timers[0].ms, 60);
}

TEST(TitleDisplayStrings, RepeatsAreExactAndCaseSensitive) {
    EXPECT_EQ(title_display_strings({"/x/甲/a.txt", "/x/乙/A.txt"}), (QStringList{"a.txt", "A.txt"}));
    EXPECT_EQ(title_display_strings({"/x/甲/a.txt", "/x/乙/a.txt", "/x/丙/a.txt"}),
              (QStringList{"甲/a.txt", "乙/a.txt", "丙/a.txt"}));
    EXPECT_TRUE(title_display_strings({}).isEmpty());
}

TEST_F(TitleList, AddingAListedFileAgainAddsNothingAndSelectsIt) {
    const QString a = make_txt("稿件/a.txt");
    const QString b = make_txt("稿件/b.txt");
    list._add_title_files({a, b});
    ASSERT_TRUE(QFile::link(b, at("链接.txt")));
    ui.log.clear();

    // All three arguments lead to b.txt: through a dot folder, through the link and directly.
    // Duplicates are found by the resolved file, not by the text of the path, so nothing is added
    // and the row of the listed entry, 1, is selected.
    list._add_title_files({at("稿件/./b.txt"), at("链接.txt"), b});

    EXPECT_EQ(items(), (QStringList{a, b}));
    EXPECT_EQ(ui.selected_row, 1);
    EXPECT_EQ(ui.log, QStringList{"[标题] 追加文件：+0（共 2 个）"});
    // the title folder follows the first file given, as it was written
    EXPECT_EQ(txt_dir(), at("稿件/."));
}

// In automatic mode an addition sets the output folder when none is set yet; once there is one it
// stays, so 甲 keeps the output when 乙 becomes the title folder. A folder load differs and moves
// it.
TEST_F(TitleList, AdditionFromASecondFolderMovesOnlyTheTitleFolder) {
    list._add_title_files({make_txt("甲/a.txt")});
    ASSERT_EQ(out_dir(), at("甲/_贴片输出"));

    list._add_title_files({make_txt("乙/b.txt")});

    EXPECT_EQ(txt_dir(), at("乙"));
    EXPECT_EQ(ctx.cfg.txt_dir, at("乙"));
    EXPECT_EQ(out_dir(), at("甲/_贴片输出"));
    EXPECT_FALSE(QFileInfo::exists(at("乙/_贴片输出")));
    EXPECT_EQ(items(), (QStringList{at("甲/a.txt"), at("乙/b.txt")}));  // jia before yi
}

TEST_F(TitleList, AdditionWithoutAnyTitleFileChangesNothing) {
    make_txt("稿件/notes.docx");
    make_dir("稿件/目录.txt");
    // One argument for each way to be refused: empty, empty once cleaned, wrong extension, no such
    // file, and a folder named like a title file.
    list._add_title_files({"", "  \"\" ", at("稿件/notes.docx"), at("稿件/缺失.txt"), at("稿件/目录.txt")});
    EXPECT_EQ(ui.messages, std::vector{kNoValidFile});
    EXPECT_TRUE(ctx._title_items.empty());
    EXPECT_EQ(ui.rows_shown, 0);
    EXPECT_TRUE(txt_dir().isEmpty());
    EXPECT_TRUE(out_dir().isEmpty());
    EXPECT_FALSE(cfg_written());
    EXPECT_TRUE(ui.log.isEmpty());
}

TEST_F(TitleList, AddedPathsAreCleanedAndExtensionsCompareLowerCased) {
    const QString upper = make_txt("稿件/第1集.TXT");
    list._add_title_files({"  \"" + upper + "\"\t"});
    EXPECT_EQ(items(), QStringList{upper});
}

// The upper-case name is added first, so its place after a.txt comes from the sorting and not from
// the order of arrival. The two are separate files only where the file system tells case apart.
TEST_F(TitleList, NamesThatDifferInCaseOnlyPutTheLowerCaseFirst) {
    const QString lower = make_txt("甲/a.txt");
    const QString upper = make_txt("甲/A.txt");
    list._add_title_files({upper});
    list._add_title_files({lower});
    EXPECT_EQ(items(), (QStringList{lower, upper}));
}

// Filling the list at start takes the title folder from the form, trimmed of blanks and
// ideographic spaces, and selects the first row. It leaves out the other effects of a load: no
// output folder, settings file, log line or timer.
TEST_F(TitleList, StartUpFillsFromTheTitleFolderQuietly) {
    const QString dir = make_dir("稿件");
    make_txt("稿件/b.txt");
    make_txt("稿件/a.txt");
    ctx.form.set_text("var_txt_dir", "  " + dir + "\u3000");

    list._refresh_title_list();

    EXPECT_EQ(items(), (QStringList{dir + "/a.txt", dir + "/b.txt"}));
    EXPECT_EQ(ui.count_label, "已选：1/2");
    EXPECT_EQ(ui.selected_row, 0);
    EXPECT_TRUE(out_dir().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir + "/_贴片输出"));
    EXPECT_FALSE(cfg_written());
    EXPECT_TRUE(ui.log.isEmpty());
    EXPECT_TRUE(ui.timers.empty());
}

TEST_F(TitleList, StartUpFallsBackToTheStoredTitleFolder) {
    const QString dir = make_dir("稿件");
    make_txt("稿件/a.txt");
    ctx.cfg.txt_dir = dir;
    list._refresh_title_list(true, "a.txt");
    EXPECT_EQ(items(), QStringList{dir + "/a.txt"});
}

TEST_F(TitleList, StartUpWithoutATitleFolderShowsAnEmptyList) {
    list._refresh_title_list();
    EXPECT_TRUE(ctx._title_items.empty());
    EXPECT_EQ(ui.rows_shown, 1);
    EXPECT_EQ(ui.count_label, "已选：0/0");
    EXPECT_EQ(ui.selected_row, std::nullopt);
}

TEST_F(TitleList, SelectedPathIsTheSelectedRowWhileItsFileExists) {
    const QString a = make_txt("稿件/a.txt");
    const QString b = make_txt("稿件/b.txt");
    // The entries are set directly, so no row is selected yet. With two of them, rows 0 and 1 are
    // valid; 2 lies just past the end and -1 before the start, and both give nothing.
    ctx._title_items = {a, b};
    EXPECT_EQ(list._selected_title_path(), std::nullopt);
    ui.selected_row = 1;
    EXPECT_EQ(list._selected_title_path(), b);
    ui.selected_row = 2;
    EXPECT_EQ(list._selected_title_path(), std::nullopt);
    ui.selected_row = -1;
    EXPECT_EQ(list._selected_title_path(), std::nullopt);
    ui.selected_row = 1;
    QFile::remove(b);
    EXPECT_EQ(list._selected_title_path(), std::nullopt);
}

// A click refreshes the preview in the same call and leaves the opening to a timer of 30 ms, half
// the wait after a load or an addition.
TEST_F(TitleList, UserSelectionRefreshesAtOnceAndOpensLater) {
    list._on_list_select();
    EXPECT_EQ(previews_refreshed, 1);
    ASSERT_EQ(ui.timers.size(), 1u);
    EXPECT_EQ(ui.timers[0].ms, 30);
    EXPECT_EQ(previews_opened, 0);
    ui.run_timers();
    EXPECT_EQ(previews_opened, 1);
}

TEST_F(TitleList, FilePickerStartsInTheTitleFolderOrHome) {
    list.pick_title_files();  // cancelled
    ASSERT_EQ(ui.dialog_titles, QStringList{"选择标题文件（可多选）"});
    EXPECT_EQ(ui.dialog_dirs[0], home.path());
    // Title files and tables are picked alike; the first filter, the default, shows both.
    ASSERT_EQ(ui.dialog_filters[0].size(), 4);
    EXPECT_EQ(ui.dialog_filters[0][0].name, "标题文件（TXT、表格）");
    EXPECT_EQ(ui.dialog_filters[0][0].patterns, "*.txt;*.csv;*.xlsx");
    EXPECT_EQ(ui.dialog_filters[0][1].name, "TXT 文件");
    EXPECT_EQ(ui.dialog_filters[0][1].patterns, "*.txt");
    EXPECT_EQ(ui.dialog_filters[0][2].name, "表格");
    EXPECT_EQ(ui.dialog_filters[0][2].patterns, "*.csv;*.xlsx");
    EXPECT_EQ(ui.dialog_filters[0][3].name, "所有文件");
    EXPECT_EQ(ui.dialog_filters[0][3].patterns, "*.*");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.rows_shown, 0);

    const QString dir = make_dir("稿件");
    ctx.form.set_text("var_txt_dir", " " + dir + " ");
    // A queued answer is what the next dialog returns; the first call had none queued and so
    // counted as cancelled.
    ui.open_files_answers.push_back({make_txt("稿件/a.txt"), make_txt("稿件/b.txt")});
    list.pick_title_files();
    EXPECT_EQ(ui.dialog_dirs[1], dir);
    EXPECT_EQ(ui.rows, (QStringList{"a.txt：a", "b.txt：b"}));
    EXPECT_EQ(ui.log, QStringList{"[标题] 追加文件：+2（共 2 个）"});
}

TEST_F(TitleList, FolderPickerLoadsTheChosenFolder) {
    list.pick_title_folder();  // cancelled
    EXPECT_EQ(ui.dialog_titles, QStringList{"选择TXT文件夹"});
    EXPECT_EQ(ui.dialog_dirs[0], home.path());
    EXPECT_TRUE(txt_dir().isEmpty());

    const QString dir = make_dir("稿件");
    make_txt("稿件/a.txt");
    ui.folder_answers.push_back(dir);
    list.pick_title_folder();
    EXPECT_EQ(items(), QStringList{dir + "/a.txt"});
    EXPECT_EQ(ui.log, QStringList{"[标题] 载入文件夹：" + dir + "（1 个）"});
}

TEST_F(TitleList, ClearingEmptiesTheListOnly) {
    const QString dir = make_dir("稿件");
    make_txt("稿件/a.txt");
    list._set_title_dir(dir);
    // The load saved the settings; with the file gone, its return below proves that clearing saves
    // again.
    QFile::remove(ctx.cfg_path);
    ui.timers.clear();

    list.clear_title_list();

    EXPECT_TRUE(ctx._title_items.empty());
    EXPECT_TRUE(ui.rows.isEmpty());
    EXPECT_EQ(ui.count_label, "已选：0/0");
    EXPECT_EQ(ui.log.back(), "[标题] 已清空列表。");
    expect_cfg_file_matches_record();
    EXPECT_EQ(txt_dir(), dir);
    EXPECT_EQ(out_dir(), dir + "/_贴片输出");
    EXPECT_EQ(previews_refreshed, 0);
    EXPECT_TRUE(ui.timers.empty());

    // The title folder was kept, so clearing lasts until the next fill from that folder brings the
    // files back.
    list._refresh_title_list();  // the next start
    EXPECT_EQ(items(), QStringList{dir + "/a.txt"});
}

// Picking sets user_set_out to 1, and the load and addition that follow leave the output alone.
// Restoring sets it back to 0 and takes the title folder of that moment: the addition from 别处 came
// after the load of 稿件, so the output becomes 别处/_贴片输出.
TEST_F(TitleList, ChosenOutputFolderStaysUntilAutomaticIsRestored) {
    list.pick_out_dir();  // cancelled
    EXPECT_EQ(ui.dialog_titles, QStringList{"选择输出目录"});
    EXPECT_EQ(ui.dialog_dirs[0], QString());
    EXPECT_EQ(ctx.cfg.user_set_out, 0);
    EXPECT_FALSE(cfg_written());

    const QString chosen = make_dir("成品");
    ui.folder_answers.push_back(chosen);
    list.pick_out_dir();
    EXPECT_EQ(ctx.cfg.user_set_out, 1);
    EXPECT_EQ(out_dir(), chosen);
    EXPECT_EQ(ctx.cfg.out_dir, chosen);
    expect_cfg_file_matches_record();
    EXPECT_EQ(ui.log, QStringList{"[输出目录] " + chosen});

    const QString dir = make_dir("稿件");
    make_txt("稿件/a.txt");
    list._set_title_dir(dir);
    list._add_title_files({make_txt("别处/b.txt")});
    EXPECT_EQ(out_dir(), chosen);
    list.pick_out_dir();  // opens where the output goes now
    EXPECT_EQ(ui.dialog_dirs.last(), chosen);

    list.restore_auto_output();
    EXPECT_EQ(ctx.cfg.user_set_out, 0);
    EXPECT_EQ(out_dir(), at("别处/_贴片输出"));
    EXPECT_EQ(ctx.cfg.out_dir, at("别处/_贴片输出"));
    EXPECT_TRUE(QFileInfo(at("别处/_贴片输出")).isDir());
    expect_cfg_file_matches_record();
    EXPECT_EQ(ui.log.back(), "[输出目录] 已恢复自动跟随标题文件夹。");
}

// There is no title folder and no entry, so no folder can be derived; the old path stays in place,
// but the change of mode is still saved.
TEST_F(TitleList, RestoringWithNothingToFollowChangesOnlyTheMode) {
    ctx.cfg.user_set_out = 1;
    ctx.form.set_text("var_out_dir", "/自选");
    ctx.cfg.out_dir = "/自选";
    list.restore_auto_output();
    EXPECT_EQ(ctx.cfg.user_set_out, 0);
    EXPECT_EQ(out_dir(), "/自选");
    EXPECT_EQ(ctx.cfg.out_dir, "/自选");
    expect_cfg_file_matches_record();
    EXPECT_EQ(ui.log, QStringList{"[输出目录] 已恢复自动跟随标题文件夹。"});
}

// The title folder in the form does not exist, so the parent of the first entry is used. The
// entries are set directly and unsorted: 乙 stands first and wins, although sorting would put 甲
// ahead. This call by itself does not save the settings.
TEST_F(TitleList, AutomaticOutputFollowsTheFirstEntryWhenTheTitleFolderIsGone) {
    ctx.form.set_text("var_txt_dir", at("已删除"));
    ctx._title_items = {make_txt("乙/b.txt"), make_txt("甲/a.txt")};
    list._apply_auto_out_dir();
    EXPECT_EQ(out_dir(), at("乙/_贴片输出"));
    EXPECT_EQ(ctx.cfg.out_dir, at("乙/_贴片输出"));
    EXPECT_FALSE(cfg_written());
}

// 文件 is a plain file, so no folder can be made beneath it. The failure does not hold back the
// path, which still reaches the form and the record.
TEST_F(TitleList, AutomaticOutputThatCannotBeCreatedIsStillShown) {
    make_txt("文件");
    ctx.form.set_text("var_txt_dir", at("文件"));  // not a folder: the first entry decides
    ctx._title_items = {at("文件/a.txt")};
    list._apply_auto_out_dir();
    EXPECT_EQ(out_dir(), at("文件/_贴片输出"));
    EXPECT_EQ(ctx.cfg.out_dir, at("文件/_贴片输出"));
}

// An empty field and a missing folder open nothing. The text is trimmed before it is looked up, so
// the last call succeeds.
TEST_F(TitleList, OpenOutputShowsOnlyAnExistingFolder) {
    list.open_out_dir();
    ctx.form.set_text("var_out_dir", at("缺失"));
    list.open_out_dir();
    EXPECT_TRUE(ui.opened_folders.isEmpty());
    const QString dir = make_dir("成品");
    ctx.form.set_text("var_out_dir", " " + dir + "\t");
    list.open_out_dir();
    EXPECT_EQ(ui.opened_folders, QStringList{dir});
}

TEST_F(TitleList, CutTitleLineIsToldInTheLogNamingTheFile) {
    const QString path = make_txt("长.txt", "短标题\n" + QByteArray(3000, 'x') + "\n");
    ctx.form.set_flag("var_use_txt_name", true);
    const TitlePair t = list._get_titles_for_path(path);
    EXPECT_EQ(t.main_title, "长");
    // The second line has 3000 letters and is cut to 1000. It is in use even when the file name is
    // the main title, so its cut is logged.
    EXPECT_EQ(t.sub_title, QString(1000, QChar(u'x')));
    EXPECT_EQ(ui.log, QStringList{"[提示] " + path + "：标题行超过 1000 个字符，只取前 1000 个。"});

    // With the file's name as the main title, a cut first line is not used and not told.
    ui.log.clear();
    const QString first_long = make_txt("首.txt", QByteArray(3000, 'x') + "\n副\n");
    list._get_titles_for_path(first_long);
    EXPECT_EQ(ui.log, QStringList{});
}

}  // namespace
}  // namespace lt::test
