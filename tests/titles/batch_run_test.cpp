// The "生成PNG" run over real title files in temporary folders: file names, log lines, boxes,
// the settings file written before the checks, stopping at a failure, and the written pixels.

#include "settings/cfg_fields.h"
#include "titles/batch_run.h"

#include "common/paths.h"
#include "render/compose.h"
#include "render/font.h"
#include "render/font_answers.h"
#include "settings/compose_from_form.h"
#include "settings/cfg_fields.h"
#include "settings/cfg_file.h"
#include "settings/form_init.h"
#include "support/recording_ui.h"
#include "support/temp_home.h"
#include "titles/batch_file_writer.h"
#include "titles/output_names.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <ostream>

#include <signal.h>
#include <unistd.h>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

using test::read_file;
using test::RecordingUi;
using test::ShownMessage;
using test::TempHome;
using test::write_file;

// The objects under test share one AppContext: a test arranges a run through form fields and ctx,
// calls the run, then compares the recorded ui, the output folder and the settings file on disk.
// The home and the work area are separate temporary folders, so the settings file does not show up
// among the files a test lists.
class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps GoogleTest from running the test body, so no test goes on
        // with a work folder that could not be made.
        ASSERT_TRUE(work.isValid());
        ctx.ui = &ui;
        ctx.cfg_path = cfg_paths_in(home.path()).current;
        // The form starts from the settings of a fresh context, so a test sets only the fields it
        // is about and relies on the defaults for the rest, such as the 1080x1920 canvas.
        form_from_cfg(ctx.cfg, ctx.form);
    }

    // Title files in a folder of the work area; returns their paths in the given order.
    QStringList make_titles(const QString& folder, const QStringList& names, const QByteArray& content = "标题\n副标题\n") {
        QStringList paths;
        // write_file creates missing parent folders, so the folder need not exist. The returned
        // order becomes the list order of the run, which several tests choose to differ from name
        // order.
        for (const QString& n : names) paths << write_file(work.filePath(folder + "/" + n), content);
        return paths;
    }
    // A listed run into a chosen output folder.
    void list(const QStringList& paths, const QString& txt_dir) {
        // The list is filled directly instead of through the title list actions, so the run finds
        // titles and has no reason to scan the title folder.
        ctx._title_items.assign(paths.begin(), paths.end());
        set("var_txt_dir", txt_dir);
        set("var_out_dir", out());
        // Marks the output folder as chosen by the user. With 0 and an empty field the run derives
        // a folder below the title folder instead.
        ctx.cfg.user_set_out = 1;
    }
    // Takes the text a field holds, so numbers are passed as digits and check buttons as "1" or
    // "0".
    void set(const QString& name, const QString& value) { ctx.form.set_text(name, value); }
    QString out() const { return work.filePath("out"); }
    // Every entry of the output folder, hidden ones included, sorted.
    QStringList out_entries() const {
        // Hidden entries matter because temporary names start with a dot; a leftover would
        // otherwise go unnoticed. The order is case-sensitive, so "B.png" comes before "a.png". A
        // folder that does not exist gives an empty list.
        return QDir(out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Loads from disk rather than reading ctx.cfg, so a test sees what the run really saved.
    StickerConfig stored_cfg() const { return _load_cfg(cfg_paths_in(home.path())); }

    // Members are built in the order they stand in and destroyed in reverse. title_list and
    // form_actions are built on ctx, and run on all three, so they have to stay below it; ui stays
    // above ctx because ctx keeps a pointer to it.
    TempHome home;
    QTemporaryDir work;
    RecordingUi ui;
    AppContext ctx;
    TitleListActions title_list{ctx};
    FormActions form_actions{ctx};
    BatchRun run{ctx, title_list, form_actions};
};

// The folder names contain place markers of QString::arg. If the start line were built by chained
// arg calls, a "%1" or "%2" inside an inserted folder name would be replaced by a later argument.
TEST_F(BatchRunTest, FolderNamesWithPercentSignsAppearUnchanged) {
    const QString dir = work.filePath("%2 稿件 %1");
    list(make_titles("%2 稿件 %1", {"a.txt"}), dir);
    set("var_out_dir", work.filePath("%3 输出"));

    EXPECT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);

    ASSERT_FALSE(ui.log.isEmpty());
    EXPECT_EQ(ui.log.front(), "[开始] 标题文件夹=" + dir + "  选中=1  输出=" + work.filePath("%3 输出") + "  画布=1080x1920");
    EXPECT_TRUE(QFileInfo::exists(work.filePath("%3 输出/a.png")));
}

TEST_F(BatchRunTest, WritesOnePngPerTitleInListOrderWithLogAndCompletionBox) {
    const QString dir = work.filePath("集");
    // More titles than are rendered ahead at once, listed out of name order.
    const QStringList names{"e.txt", "a.txt", "第2集.txt", "c.b.txt", "B.txt", "d.txt"};
    list(make_titles("集", names), dir);
    // The run has to clear this line: the whole log is compared below, and one leftover line would
    // fail it.
    ui.log << "earlier line";

    const BatchResult r = run.generate_pngs();

    EXPECT_EQ(r.outcome, BatchOutcome::Completed);
    EXPECT_EQ(r.base_count, 6);
    EXPECT_EQ(r.copy_count, 0);
    // Only the last extension is replaced, so "c.b.txt" gives "c.b.png". This list is in name
    // order; the order of writing shows in the log lines instead.
    EXPECT_EQ(out_entries(), (QStringList{"B.png", "a.png", "c.b.png", "d.png", "e.png", "第2集.png"}));
    EXPECT_EQ(ui.log, (QStringList{
                          "[开始] 标题文件夹=" + dir + "  选中=6  输出=" + out() + "  画布=1080x1920",
                          "[生成] e.png", "[生成] a.png", "[生成] 第2集.png", "[生成] c.b.png", "[生成] B.png",
                          "[生成] d.png", "[完成] 基础PNG=6  裂变PNG=0  合计=6"}));
    EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{
                               {MessageKind::Info, "完成", "生成完成：基础PNG 6 张，裂变PNG 0 张，合计 6 张。"}}));
    ASSERT_FALSE(ui.progress_calls.empty());
    EXPECT_EQ(ui.progress_calls.front(), std::make_pair(0, 6));
    // The last call resets the display with (0, 0), so the full count of six out of six is the
    // call before it.
    EXPECT_EQ(ui.progress_calls[ui.progress_calls.size() - 2], std::make_pair(6, 6));
    EXPECT_EQ(ui.progress_calls.back(), std::make_pair(0, 0));
}

TEST_F(BatchRunTest, ARunKeepsTheGlyphsItDrewAndTheNextDrawsTheSamePngFromThem) {
    const QByteArray old_cache = qgetenv("XDG_CACHE_HOME");
    // Points the cache at a fresh folder inside the work area, so the glyph files counted below
    // cannot come from another test. The variable belongs to the whole process, which is why the
    // old value is put back at the end.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(work.filePath("cache")));
    const QString glyphs = QFileInfo(font_answers_file()).path() + QStringLiteral("/glyphs");
    list(make_titles("集", {"山河.txt"}, "山河故人\n旧梦重温\n"), work.filePath("集"));

    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    const QByteArray first = read_file(work.filePath("out/山河.png"));
    // The main title, the subtitle, the tags and the seal: a face at each of their sizes.
    EXPECT_GE(QDir(glyphs).entryList({QStringLiteral("*.glyphs")}, QDir::Files).size(), 3);

    // Empties the font caches held in memory, so the second run cannot simply reuse them. The PNG
    // is removed as well, so the bytes compared afterwards must have been written by the second
    // run.
    clear_font_caches();
    ASSERT_TRUE(QFile::remove(work.filePath("out/山河.png")));
    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    EXPECT_EQ(read_file(work.filePath("out/山河.png")), first);
    qputenv("XDG_CACHE_HOME", old_cache);
}

TEST_F(BatchRunTest, StartLineNamesTheFirstFilesFolderWhenNoTitleFolderIsKnown) {
    // A title folder of nothing but blanks counts as unknown, and the start line falls back to the
    // folder of the first listed file.
    list(make_titles("甲", {"x.txt"}), "  ");
    run.generate_pngs();
    ASSERT_FALSE(ui.log.isEmpty());
    EXPECT_EQ(ui.log.front(), "[开始] 标题文件夹=" + work.filePath("甲") + "  选中=1  输出=" + out() + "  画布=1080x1920");
}

TEST_F(BatchRunTest, CopiesWithAndWithoutTheBaseFile) {
    struct Case {
        bool keep;
        QStringList files;
        QStringList log_tail;
        int base, copies;
    };
    // With three copies and no base file, two titles give 2 x 3 = 6 files and a log line for the
    // copies only. Keeping the base adds one file and one generated line per title, 8 files in
    // all.
    const std::vector<Case> cases{
        {false, {"a_01.png", "a_02.png", "a_03.png", "b_01.png", "b_02.png", "b_03.png"},
         {"        -> 裂变 _01.._03", "        -> 裂变 _01.._03", "[完成] 基础PNG=0  裂变PNG=6  合计=6"}, 0, 6},
        {true, {"a.png", "a_01.png", "a_02.png", "a_03.png", "b.png", "b_01.png", "b_02.png", "b_03.png"},
         {"[生成] a.png", "        -> 裂变 _01.._03", "[生成] b.png", "        -> 裂变 _01.._03",
          "[完成] 基础PNG=2  裂变PNG=6  合计=8"}, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep ? "keep" : "no keep");
        // Both cases use the same fixture, so the files of the case before must go or they would
        // be listed again.
        QDir(out()).removeRecursively();
        ui.log.clear();
        list(make_titles("t", {"a.txt", "b.txt"}), work.filePath("t"));
        // Stands in for the base file of an earlier run. Without the base kept, "a.png" is missing
        // from the expected files, so the run must remove it; with the base kept, the run must
        // replace its contents.
        write_file(out() + "/a.png", "left by an earlier run");
        set("var_variant", "3");
        set("var_keep_base_png", c.keep ? "1" : "0");

        const BatchResult r = run.generate_pngs();

        EXPECT_EQ(r.outcome, BatchOutcome::Completed);
        EXPECT_EQ(out_entries(), c.files);
        EXPECT_EQ(ui.log.mid(1), c.log_tail);
        EXPECT_EQ(r.base_count, c.base);
        EXPECT_EQ(r.copy_count, c.copies);
        // One image per title: the base file and all its copies hold the same bytes.
        const QByteArray first = read_file(out() + "/a_01.png");
        // The first four bytes of the PNG signature. The escape ends before the P because P is not
        // a hexadecimal digit.
        EXPECT_TRUE(first.startsWith("\x89PNG"));
        EXPECT_EQ(read_file(out() + "/a_03.png"), first);
        if (c.keep) {
            EXPECT_EQ(read_file(out() + "/a.png"), first);
        }
    }
}

// Two digits are a minimum width, not a fixed one: 9 becomes "_09", 99 stays "_99" and 100 becomes
// "_100".
TEST_F(BatchRunTest, HundredFiftyCopiesAreNumberedWithAtLeastTwoDigits) {
    list(make_titles("t", {"x.txt"}), work.filePath("t"));
    set("var_w", "200");
    set("var_h", "200");
    set("var_variant", "150");

    const BatchResult r = run.generate_pngs();

    EXPECT_EQ(r.copy_count, 150);
    const QStringList files = out_entries();
    EXPECT_EQ(files.size(), 150);
    for (const char* name : {"x_01.png", "x_09.png", "x_10.png", "x_99.png", "x_100.png", "x_150.png"})
        EXPECT_TRUE(files.contains(name)) << name;
    // The base file is off by default, so asking for copies alone leaves no "x.png".
    EXPECT_FALSE(files.contains("x.png"));
    EXPECT_FALSE(files.contains("x_151.png"));
    // The title is too large for this canvas, which the hints after the copies say.
    EXPECT_EQ(ui.log.mid(1), (QStringList{"        -> 裂变 _01.._150", "[提示] x.txt：主标题超出画布",
                                          "[提示] x.txt：主标题与底部条重叠", "[完成] 基础PNG=0  裂变PNG=150  合计=150"}));
}

TEST_F(BatchRunTest, NameSuffixFollowsTheElementCheckButtons) {
    struct Case {
        const char *main, *bottom, *suffix;
    };
    // Only a single group gives a suffix. Both together are the ordinary picture, and neither
    // gives an empty suffix too, although a run with that choice is refused before it writes
    // anything.
    for (const Case& c : {Case{"1", "1", ""}, Case{"1", "0", "_main"}, Case{"0", "1", "_bottom"}, Case{"0", "0", ""}}) {
        set("var_draw_main", c.main);
        set("var_draw_bottom", c.bottom);
        EXPECT_EQ(run._name_suffix(), c.suffix) << c.main << c.bottom;
    }
}

TEST_F(BatchRunTest, OneElementGroupNamesTheFilesBeforeExtensionAndCopyNumber) {
    for (const char* group : {"main", "bottom"}) {
        SCOPED_TRACE(group);
        QDir(out()).removeRecursively();
        list(make_titles("t", {"第1集.txt"}), work.filePath("t"));
        set("var_draw_main", QString(group) == "main" ? "1" : "0");
        set("var_draw_bottom", QString(group) == "bottom" ? "1" : "0");
        set("var_variant", "2");
        set("var_keep_base_png", "1");

        run.generate_pngs();

        // The suffix belongs to the stem and the copy number follows it: "第1集_main_01.png", not
        // "第1集_01_main.png".
        const QString s = QStringLiteral("第1集_") + group;
        EXPECT_EQ(out_entries(), (QStringList{s + ".png", s + "_01.png", s + "_02.png"}));
        EXPECT_EQ(ui.log.at(1), "[生成] " + s + ".png");
    }
}

TEST_F(BatchRunTest, EmptyListIsRefilledFromTheStoredTitleFolder) {
    const QString dir = work.filePath("稿件");
    // The extension is matched without regard to case, so "c.TXT" is taken while "notes.md" is
    // left out.
    make_titles("稿件", {"c.TXT", "B.txt", "a.txt", "notes.md"});
    // A folder whose name ends like a title file; it must not enter the list.
    QDir().mkpath(dir + "/sub.txt");
    set("var_txt_dir", dir);
    ctx.cfg.user_set_out = 0;
    set("var_out_dir", "");

    const BatchResult r = run.generate_pngs();

    EXPECT_EQ(r.outcome, BatchOutcome::Completed);
    // The refilled list is ordered without regard to case, a, B, c, where a case-sensitive order
    // would put B first.
    EXPECT_EQ(ctx._title_items, (std::vector<QString>{dir + "/a.txt", dir + "/B.txt", dir + "/c.TXT"}));
    EXPECT_EQ(ui.rows, (QStringList{"a.txt：a", "B.txt：B", "c.TXT：c"}));
    EXPECT_EQ(ui.selected_row, 0);
    // The refill happens within the call; nothing is put off to a timer that the run would have to
    // wait for.
    EXPECT_TRUE(ui.timers.empty());
    // The output folder was empty and automatic, so it follows the title folder.
    const QString auto_out = dir + "/_贴片输出";
    EXPECT_EQ(ctx.form.text("var_out_dir"), auto_out);
    EXPECT_EQ(QDir(auto_out).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"B.png", "a.png", "c.png"}));
    // The derived folder is saved as well, so the settings file agrees with what the form shows
    // after the run.
    EXPECT_EQ(stored_cfg().out_dir, auto_out);
}

TEST_F(BatchRunTest, RefusalsShowTheirBoxAfterTheSettingsAreWritten) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString text;
    };
    const std::vector<Case> cases{
        {"no element group",
         [&] {
             list(make_titles("t", {"a.txt"}), work.filePath("t"));
             set("var_draw_main", "0");
             set("var_draw_bottom", "0");
         },
         "至少勾选一个生成内容（主标题或底部条）。"},
        {"no title files and no title folder",
         [&] {
             ctx._title_items.clear();
             set("var_txt_dir", "");
             set("var_out_dir", out());
         },
         "没有选择任何标题。"},
        {"output folder cleared by hand after choosing one",
         [&] {
             // list() marks the folder as chosen, so a blank field is refused here. An automatic
             // folder would be filled in from the title folder instead.
             list(make_titles("t", {"a.txt"}), work.filePath("t"));
             set("var_out_dir", "   ");
         },
         "输出目录为空。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed for each case, so finding it afterwards proves that this refused run
        // wrote it.
        QFile::remove(ctx.cfg_path);
        ui.messages.clear();
        ui.log = QStringList{"earlier line"};
        ui.log_clears = 0;
        set("var_draw_main", "1");
        set("var_draw_bottom", "1");
        // Has to come after both element groups are switched on, because the first case switches
        // them off again. The left tag set next carries the length of the expected text, 20, 9 and
        // 7 characters, so each case stores a different value.
        c.arrange();
        set("var_left", QStringLiteral("左%1").arg(c.text.size()));

        const BatchResult r = run.generate_pngs();

        EXPECT_EQ(r.outcome, BatchOutcome::Refused);
        EXPECT_EQ(r.message, c.text);
        EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{MessageKind::Error, "错误", c.text}}));
        // A refusal comes before the log is cleared, so the lines of the previous run stay
        // readable.
        EXPECT_EQ(ui.log, QStringList{"earlier line"});
        EXPECT_EQ(ui.log_clears, 0);
        EXPECT_FALSE(QFileInfo::exists(out())) << "no folder created, no PNG written";
        ASSERT_TRUE(QFileInfo::exists(ctx.cfg_path));
        EXPECT_EQ(stored_cfg().left_tag, QStringLiteral("左%1").arg(c.text.size()));
    }
}

TEST_F(BatchRunTest, FailureOnTheFourthTitleKeepsEarlierFilesAndShowsTheFailure) {
    const QStringList paths = make_titles("t", {"t1.txt", "t2.txt", "t3.txt", "t4.txt", "t5.txt", "t6.txt"});
    list(paths, work.filePath("t"));
    // A file cannot be renamed over a folder, so writing this PNG fails whatever rights the tests
    // run with, while the names around it stay writable.
    QDir().mkpath(out() + "/t4.png");  // a folder standing at the fourth PNG's name

    const BatchResult r = run.generate_pngs();

    EXPECT_EQ(r.outcome, BatchOutcome::Failed);
    EXPECT_EQ(r.base_count, 3);
    // The "t4.png" in this list is the blocking folder itself. Nothing of t5 or t6 may appear,
    // even if their pictures were already rendered ahead.
    EXPECT_EQ(out_entries(), (QStringList{"t1.png", "t2.png", "t3.png", "t4.png"}));
    EXPECT_TRUE(QFileInfo(out() + "/t4.png").isDir());
    // The start line, three generated lines and the failure line; the fourth title gets no
    // generated line.
    ASSERT_EQ(ui.log.size(), 5);
    EXPECT_EQ(ui.log.at(3), "[生成] t3.png");
    EXPECT_EQ(ui.log.at(4), "[失败] " + r.message);
    // The message must name both the title file and the PNG path, so the user can tell which title
    // failed and what stood in the way.
    EXPECT_TRUE(r.message.contains(paths.at(3))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(out() + "/t4.png")) << r.message.toStdString();
    EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{MessageKind::Error, "错误", r.message}}));
    EXPECT_EQ(ui.progress_calls.back(), std::make_pair(0, 0));
}

TEST_F(BatchRunTest, FailureWhileWritingCopiesStopsAfterTheCopiesWritten) {
    list(make_titles("t", {"a.txt", "b.txt"}), work.filePath("t"));
    set("var_variant", "3");
    QDir().mkpath(out() + "/a_02.png");

    const BatchResult r = run.generate_pngs();

    EXPECT_EQ(r.outcome, BatchOutcome::Failed);
    // "a_01.png" was written before "a_02.png" failed, so one copy counts. The log line for the
    // copies comes only once all of a title's copies are written, which is why the log below holds
    // just the failure.
    EXPECT_EQ(r.copy_count, 1);
    EXPECT_EQ(out_entries(), (QStringList{"a_01.png", "a_02.png"}));
    EXPECT_EQ(ui.log.mid(1), QStringList{"[失败] " + r.message});
}

// A stop takes effect between titles: the title in hand is finished with all its files, and the
// box tells how many were left. In the last case k is 2 of 5 with two copies each, so 2 x 2 = 4
// files are written and 5 - 2 = 3 titles remain.
TEST_F(BatchRunTest, StopAfterTitleKKeepsTitlesOneToKWholeAndNothingAfter) {
    struct Case {
        int k;          // the stop is asked while the k-th title's last log line shows
        int copies;
        QStringList files;
        QString stop_line;
        QString box;
    };
    const std::vector<Case> cases{
        {1, 0, {"t1.png"}, "[停止] 已生成标题=1/5  基础PNG=1  裂变PNG=0  合计=1",
         "已停止生成：已写出基础PNG 1 张，裂变PNG 0 张，合计 1 张；其余 4 个标题未生成。"},
        {3, 0, {"t1.png", "t2.png", "t3.png"}, "[停止] 已生成标题=3/5  基础PNG=3  裂变PNG=0  合计=3",
         "已停止生成：已写出基础PNG 3 张，裂变PNG 0 张，合计 3 张；其余 2 个标题未生成。"},
        // Every copy of the title being written is finished first.
        {2, 2, {"t1_01.png", "t1_02.png", "t2_01.png", "t2_02.png"},
         "[停止] 已生成标题=2/5  基础PNG=0  裂变PNG=4  合计=4",
         "已停止生成：已写出基础PNG 0 张，裂变PNG 4 张，合计 4 张；其余 3 个标题未生成。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        QDir(out()).removeRecursively();
        ui.messages.clear();
        list(make_titles("t", {"t1.txt", "t2.txt", "t3.txt", "t4.txt", "t5.txt"}), work.filePath("t"));
        set("var_variant", QString::number(c.copies));
        int titles_logged = 0;
        // The recorder calls this from within the run, so the request arrives at a known point
        // instead of depending on timing.
        ui.on_log = [&](const QString& line) {
            // Which line closes a title depends on the case: the generated line without copies,
            // the line for the copies otherwise, since the base file is not kept and has no line
            // of its own.
            const bool title_done = c.copies == 0 ? line.startsWith("[生成]") : line.startsWith("        -> 裂变");
            if (title_done && ++titles_logged == c.k) run.request_stop();
        };

        const BatchResult r = run.generate_pngs();

        EXPECT_EQ(r.outcome, BatchOutcome::Stopped);
        EXPECT_EQ(out_entries(), c.files) << "no later title and no temporary name";
        EXPECT_EQ(ui.log.back(), c.stop_line);
        // A stopped run ends with the stop line in place of the completion line, not in addition
        // to it.
        EXPECT_EQ(ui.log.filter("[完成]").size(), 0);
        EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{MessageKind::Warning, "提示", c.box}}));
        EXPECT_EQ(ui.progress_calls.back(), std::make_pair(0, 0));
        EXPECT_FALSE(ctx.batch_running);
    }
    // The callback holds references to variables of the loop body, which no longer exist here.
    ui.on_log = nullptr;
}

TEST_F(BatchRunTest, StopBeforeTheFirstTitleWritesNoneAndAnOldRequestIsForgotten) {
    list(make_titles("t", {"a.txt", "b.txt"}), work.filePath("t"));
    ui.on_log = [&](const QString& line) {
        // The start line is logged before the first title is written, so a request made now must
        // leave the output folder empty.
        if (line.startsWith("[开始]")) run.request_stop();
    };
    EXPECT_EQ(run.generate_pngs().outcome, BatchOutcome::Stopped);
    EXPECT_TRUE(out_entries().isEmpty());
    EXPECT_EQ(ui.log.back(), "[停止] 已生成标题=0/2  基础PNG=0  裂变PNG=0  合计=0");

    // A press that came after the last title of a run does not end the next one.
    ui.on_log = nullptr;
    // No run is going at this moment. The next run has to drop the request before it logs its
    // start line, because a request made during that line does count, as the first half shows.
    run.request_stop();
    EXPECT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    EXPECT_EQ(out_entries(), (QStringList{"a.png", "b.png"}));
}

TEST_F(BatchRunTest, RunIsMarkedAsGoingFromStartToEnd) {
    list(make_titles("t", {"a.txt"}), work.filePath("t"));
    std::vector<bool> seen;
    ui.on_log = [&](const QString&) { seen.push_back(ctx.batch_running); };
    ui.on_message = [&](const ShownMessage&) { seen.push_back(ctx.batch_running); };
    run.generate_pngs();
    // Four sightings: the start line, the generated line, the completion line and the completion
    // box. The mark must therefore still be set while the box is open and be taken back only after
    // it.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(ctx.batch_running);
    ui.on_log = nullptr;
}

TEST_F(BatchRunTest, OutputFolderThatCannotBeCreatedIsShownAndKeepsTheLog) {
    list(make_titles("t", {"a.txt"}), work.filePath("t"));
    // A plain file in place of the parent folder makes creating the output folder fail.
    write_file(work.filePath("blocker"), "a file, not a folder");
    set("var_out_dir", work.filePath("blocker/out"));
    ui.log = QStringList{"earlier line"};

    const BatchResult r = run.generate_pngs();

    EXPECT_EQ(r.outcome, BatchOutcome::Failed);
    EXPECT_TRUE(r.message.contains(work.filePath("blocker/out")));
    // The failure is added below the old lines, so the log may be cleared only after the output
    // folder has been made.
    EXPECT_EQ(ui.log, (QStringList{"earlier line", "[失败] " + r.message}));
    EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{MessageKind::Error, "错误", r.message}}));
}

TEST_F(BatchRunTest, FontFileThatIsNoFontFailsTheRunNamingTheTitleFile) {
    const QStringList paths = make_titles("t", {"a.txt", "b.txt"});
    list(paths, work.filePath("t"));
    set("var_main_font", write_file(work.filePath("fake.ttf"), "not a font"));

    const BatchResult r = run.generate_pngs();

    EXPECT_EQ(r.outcome, BatchOutcome::Failed);
    // The first title in the list is the one reported, since both use the same font and the
    // failure ends the run before anything is written.
    EXPECT_TRUE(r.message.startsWith(paths.at(0))) << r.message.toStdString();
    EXPECT_TRUE(out_entries().isEmpty());
    EXPECT_EQ(ui.log.mid(1), QStringList{"[失败] " + r.message});
    EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{MessageKind::Error, "错误", r.message}}));
}

TEST_F(BatchRunTest, WrittenPngDecodesToTheComposedOverlayWithItsAlpha) {
    list(make_titles("t", {"第01集.txt"}, "忽略的第一行\n副标题\n"), work.filePath("t"));

    run.generate_pngs();

    QImage png(out() + "/第01集.png");
    ASSERT_FALSE(png.isNull());
    EXPECT_TRUE(png.hasAlphaChannel());
    ASSERT_EQ(png.size(), QSize(1080, 1920));
    // Brings the decoded picture to the byte order of the composed image, four bytes per pixel, so
    // the rows can be compared as raw memory.
    const QImage decoded = png.convertToFormat(QImage::Format_RGBA8888);
    // The file name is the main title by default; the file's second line is the subtitle.
    const Overlay expected = _compose_overlay(ctx.form, "第01集", "副标题");
    const QImage want = expected.image.as_qimage();
    // Compared row by row over 1080 x 4 = 4320 bytes, which leaves out any padding at the end of a
    // row and lets a failure name the first row that differs.
    for (int y = 0; y < 1920; ++y)
        ASSERT_EQ(0, memcmp(decoded.constScanLine(y), want.constScanLine(y), 1080 * 4)) << "row " << y;
    EXPECT_EQ(decoded.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(decoded.pixelColor(1079, 1919).alpha(), 0);
    // Inside the seal's left edge, away from its corners and its text: the seal's red.
    const QColor seal = decoded.pixelColor(509, 1152);
    EXPECT_EQ((std::array<int, 4>{seal.red(), seal.green(), seal.blue(), seal.alpha()}), (std::array<int, 4>{220, 35, 35, 235}));
}

TEST_F(BatchRunTest, OutputNamesAreJoinedToTheFolderNeverInterpreted) {
    // Names with a special meaning elsewhere: a leading colon marks a Qt resource path, a leading
    // dash an option and a tilde the home folder in a shell. Quotes and blanks at either end must
    // survive too, so " 空格 .txt" gives " 空格 .png".
    const QStringList names{":开场.txt", "-n.txt", "~home.txt", "a b.txt", "引\"号\".txt", "'单'.txt", " 空格 .txt"};
    list(make_titles("t", names), work.filePath("t"));
    set("var_w", "200");
    set("var_h", "200");
    // A relative output folder that itself begins with ':'.
    const QString old_cwd = QDir::currentPath();
    // The relative output folder is resolved against the current folder. That setting belongs to
    // the whole process, so it is restored right after the run and before any check.
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    set("var_out_dir", ":输出");

    const BatchResult r = run.generate_pngs();
    QDir::setCurrent(old_cwd);

    EXPECT_EQ(r.outcome, BatchOutcome::Completed) << r.message.toStdString();
    QStringList expected;
    for (const QString& n : names) expected << n.chopped(4) + ".png";
    expected.sort();
    // Built by hand: QDir::filePath itself would take ":输出" for a resource path.
    EXPECT_EQ(QDir(work.path() + "/:输出").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
    // A folder name glued to a file name, or a path taken apart wrongly, would leave files
    // directly in the work area.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "nothing beside the folder";
}

TEST(OutputClashes, TitlesThatWouldWriteTheSameFile) {
    struct Case {
        const char* what;
        std::vector<QString> files;
        QString suffix;
        int copies;
        std::vector<std::pair<QString, QStringList>> clashes;
    };
    // Names are worked out from stem, suffix and copy number. With two copies "第1集" takes _01 and
    // _02, so "第1集_03" is free. With the suffix "_bottom", "a_bottom_02.txt" becomes
    // "a_bottom_02_bottom.png" and misses the copies of "a". Copy 100 is written "_100", so
    // "a_0100" does not match. One path listed twice is not a clash.
    const std::vector<Case> cases{
        {"same stem from two folders", {"/s1/第1集.txt", "/s2/第1集.txt", "/s1/第2集.txt"}, "", 0,
         {{"第1集.png", {"/s1/第1集.txt", "/s2/第1集.txt"}}}},
        {"same stem, extension in another case", {"/s/a.txt", "/s/a.TXT"}, "_main", 0, {{"a_main.png", {"/s/a.txt", "/s/a.TXT"}}}},
        {"same stem with copies: every name", {"/1/a.txt", "/2/a.txt"}, "", 2,
         {{"a.png", {"/1/a.txt", "/2/a.txt"}}, {"a_01.png", {"/1/a.txt", "/2/a.txt"}}, {"a_02.png", {"/1/a.txt", "/2/a.txt"}}}},
        {"a copy name equal to another title's name", {"/s/第1集.txt", "/s/第1集_01.txt", "/s/第1集_03.txt"}, "", 2,
         {{"第1集_01.png", {"/s/第1集.txt", "/s/第1集_01.txt"}}}},
        {"copies with a suffix", {"/s/a.txt", "/s/a_bottom_02.txt"}, "_bottom", 2, {}},
        {"copy numbers of three digits", {"/s/a.txt", "/s/a_100.txt", "/s/a_99.txt", "/s/a_0100.txt"}, "", 100,
         {{"a_99.png", {"/s/a.txt", "/s/a_99.txt"}}, {"a_100.png", {"/s/a.txt", "/s/a_100.txt"}}}},
        {"no copies: copy-like names are plain names", {"/s/第1集.txt", "/s/第1集_01.txt"}, "", 0, {}},
        {"the same file listed twice", {"/s/a.txt", "/s/a.txt"}, "", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<QString, QStringList>> got;
        for (const OutputClash& k : find_output_clashes(c.files, c.suffix, c.copies)) got.emplace_back(k.png_name, k.title_files);
        EXPECT_EQ(got, c.clashes);
    }
}

TEST_F(BatchRunTest, ClashingTitlesAreRefusedBeforeTheFolderIsCreated) {
    QStringList files;
    // The two seasons alternate, so episode i stands at places 2(i - 1) and 2(i - 1) + 1: episode
    // 1 at 0 and 1, episode 10 at 18 and 19.
    for (int i = 1; i <= 12; ++i) {
        files << make_titles(QStringLiteral("第1季"), {QStringLiteral("第%1集.txt").arg(i)});
        files << make_titles(QStringLiteral("第2季"), {QStringLiteral("第%1集.txt").arg(i)});
    }
    list(files, work.filePath("第1季"));
    set("var_left", "新标签");

    const BatchResult r = run.generate_pngs();

    EXPECT_EQ(r.outcome, BatchOutcome::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "错误");
    const QStringList lines = ui.messages[0].text.split('\n');
    // Twelve names clash but only ten are spelled out: a heading, ten clashes, the dots and a
    // closing line make 13.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[1], "第1集.png ← " + files[0] + "、" + files[1]);
    EXPECT_EQ(lines[10], "第10集.png ← " + files[18] + "、" + files[19]);
    EXPECT_EQ(lines[11], "……");
    EXPECT_FALSE(QFileInfo::exists(out()));
    EXPECT_EQ(stored_cfg().left_tag, "新标签") << "the settings are saved before the checks";
}

TEST_F(BatchRunTest, NamesTooLongForTheFileSystemAreRefusedBeforeAnyFileIsWritten) {
    // 83 three-byte characters: the title file's own name fits (253 bytes), its third copy's
    // name does not (256 bytes).
    const QString stem = QString(83, QChar(0x957F));
    const QStringList files = make_titles("t", {"a.txt", stem + ".txt"});
    list(files, work.filePath("t"));
    set(form_name(&StickerConfig::make_variant_copies), "3");

    const BatchResult r = run.generate_pngs();

    EXPECT_EQ(r.outcome, BatchOutcome::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("以下标题的 PNG 文件名超过 255 字节，已停止生成（没有写出任何文件）：\n"
                                                  "%1：%2_03.png（256 字节）\n请缩短文件名或后缀后再生成。")
                                       .arg(files[1], stem));
    // The short title "a" would have fitted, but one name that is too long refuses the whole run,
    // so not even the folder is made.
    EXPECT_FALSE(QFileInfo::exists(out()));
}

TEST(BatchFileWriter, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.png");
    // Old contents longer than the new ones would show a tail if the file were overwritten in
    // place without being cut.
    test::write_file(path, "old contents, longer than the new ones");
    write_file_replacing(path, "new");
    EXPECT_EQ(test::read_file(path), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"});
}

TEST(BatchFileWriter, FolderAtTheNameFailsNamingThePathAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.png");
    QDir().mkpath(path);
    try {
        write_file_replacing(path, "bytes");
        // Reached only when nothing was thrown; without it a silent success would pass the test.
        FAIL() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
    }
    // Folders are listed too, because "a.png" is one here and must survive the failed write.
    // Hidden entries are listed because a temporary file's name starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"a.png"});
}

}  // namespace
}  // namespace lt

namespace lt {
namespace {

TEST_F(BatchRunTest, HintsFollowTheGeneratedLineOfTheirTitle) {
    const QString dir = work.filePath("提示");
    // U+0378 is not assigned to any character in Unicode, so fonts have no glyph for it. The heart
    // in the first title gets no hint, since some font does supply it.
    const QString lacking = QStringLiteral("长安\u0378.txt");
    // Fourteen characters at the default size of 160 need at least 14 x 160 = 2240 pixels in one
    // column, more than the 1920 of the canvas.
    const QString tall = QStringLiteral("一二三四五六七八九十一二三四.txt");
    list(make_titles("提示", {QStringLiteral("第1集♥.txt"), lacking, tall}), dir);
    // One column, which runs off the canvas as well as into the bar.
    ctx.form.set_text(form_name(&StickerConfig::main_columns), MAIN_COLUMN_MODES().at(0));
    // Fitting has to be off, or the title would be shrunk and neither of the two hints about its
    // size would appear.
    ctx.form.set_flag(form_name(&StickerConfig::main_auto_shrink), false);

    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    EXPECT_EQ(ui.log.mid(1), (QStringList{
                                 "[生成] 第1集♥.png",
                                 "[生成] 长安\u0378.png",
                                 "[提示] " + lacking + "：没有字体包含这些字符，画成了方框：\u0378",
                                 "[生成] 一二三四五六七八九十一二三四.png",
                                 "[提示] " + tall + "：主标题超出画布",
                                 "[提示] " + tall + "：主标题与底部条重叠",
                                 "[完成] 基础PNG=3  裂变PNG=0  合计=3"}));

    // Fitting on: the same title shrinks, the generated line stays as it was.
    ui.log.clear();
    ctx.form.set_flag(QStringLiteral("var_main_auto_shrink"), true);
    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    // Start, three generated lines, the hint about the lacking character, the hint about the new
    // size and the completion line. One fitting hint takes the place of the two size hints, so the
    // tall title's line stands at index 4 and its hint at 5.
    ASSERT_EQ(ui.log.size(), 7);
    EXPECT_EQ(ui.log[4], "[生成] 一二三四五六七八九十一二三四.png");
    EXPECT_TRUE(ui.log[5].startsWith("[提示] " + tall + "：主标题自动缩小为 ")) << ui.log[5].toStdString();
    EXPECT_TRUE(ui.log[5].endsWith(" 像素"));
    EXPECT_EQ(stored_cfg().main_auto_shrink, 1);
}

TEST_F(BatchRunTest, StaleTemporaryFilesOfRunsThatWereKilledAreRemovedAndNothingElse) {
    // A process that has ended: its number names no running process now.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForFinished());
    // QProcess may give 0 once its process has ended. The number used then lies far above the
    // highest process id Linux hands out.
    const qint64 gone = ended.processId() > 0 ? ended.processId() : 999'999'999;
    // Signal 0 delivers nothing and only asks whether the process exists; a result of 0 would mean
    // the number is in use.
    ASSERT_NE(::kill(static_cast<pid_t>(gone), 0), 0);
    // A process that is surely alive and is not this one, so its temporary file must be taken for
    // work in progress.
    const qint64 running = ::getppid();  // the process that started the tests

    list(make_titles("稿件", {"a.txt"}), work.filePath("稿件"));
    // Apart from the running process's file, these are near misses of the temporary name: without
    // ".part", with a letter for the counter, without the leading dot, or with no process number
    // at all.
    const QStringList kept = {
        temp_file_name(running, 3),  // a run going on in another process
        QStringLiteral(".lt-%1-1.png").arg(gone),
        QStringLiteral(".lt-%1-x.png.part").arg(gone),
        QStringLiteral("lt-%1-1.png.part").arg(gone),
        QStringLiteral("a.png.part"),
        QStringLiteral("b.png"),
    };
    const QStringList stale = {temp_file_name(gone, 0), temp_file_name(gone, 17)};
    // Writing these also creates the output folder, so the run finds them already in place.
    for (const QString& name : kept + stale) write_file(join_path(out(), name), QByteArray(120'000, 'x'));

    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    QStringList expected = kept;
    // The run's own PNG is the one new entry; "a.png.part" in the kept list is a different file
    // and stays beside it.
    expected << QStringLiteral("a.png");
    // Both lists go through the same sort, so the comparison does not depend on how the folder
    // listing orders names that start with a dot.
    expected.sort();
    QStringList got = out_entries();
    got.sort();
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace lt
