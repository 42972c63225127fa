// title-sticker-cli run as a process on temporary folders, with HOME pointed at a temporary
// folder: what it prints, which files it writes, its exit codes, and that its PNGs are the
// window's.

#include "program_version.h"
#include "render/compose.h"
#include "render/font_families.h"
#include "settings/cfg_file.h"
#include "settings/cfg_format.h"
#include "settings/form_actions.h"
#include "settings/form_init.h"
#include "settings/style_store.h"
#include "support/encoded_text.h"
#include "support/recording_ui.h"
#include "support/temp_home.h"
#include "support/test_clips.h"
#include "support/xlsx_writer.h"
#include "titles/batch_run.h"
#include "titles/title_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <ctime>
#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

using test::read_file;
using test::write_file;

// Runs the command-line program as a child process in a temporary folder and compares its output
// lines, error text, exit code and files with what is expected. CliTest prepares the folders,
// start_cli() sets the environment and starts the program, and cli() waits for its end and packs
// the result into this struct. Tests write titles, clips or settings first, run, then inspect the
// folders; several compare PNG bytes between runs that ask for the same look in different ways. A
// test that must act during a run gives cli() a cue and a callback, or handles the process itself.
struct CliRun {
    int exit_code = -1;
    QStringList out;  // standard output, line by line
    QString err;
};

class CliTest : public ::testing::Test {
protected:
    // The home folder exists but is empty, so tests can show that a run left no settings file in
    // it. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir().mkpath(home()));
    }

    QString home() const { return work.filePath("home"); }
    QString path(const QString& rel) const { return work.filePath(rel); }
    // Returns the full paths in the order of names. The files have the same text, so differences
    // between their pictures come from the file name or the settings.
    QStringList make_titles(const QString& folder, const QStringList& names) {
        QStringList paths;
        for (const QString& n : names) paths << write_file(path(folder + "/" + n), "标题\n副标题\n");
        return paths;
    }
    // Hidden entries are included, so a leftover temporary or dot file shows up. A missing folder
    // gives the same empty list as an empty one; where the difference matters, tests ask
    // QFileInfo::exists(). Capitals sort first: C.png comes before a.png.
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Relative arguments such as "t" or "out" are resolved in the temporary folder, and HOME
    // points into it so that the settings of whoever runs the tests play no part.
    void start_cli(QProcess& p, const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        p.start(QStringLiteral(LT_BINARY_DIR "/title-sticker-cli"), args);
    }

    // Runs the program; `meanwhile` is called once the output holds `cue` (a line it printed).
    CliRun cli(const QStringList& args, QProcess* with = nullptr, const QByteArray& cue = {},
               const std::function<void(QProcess&)>& meanwhile = {}) const {
        QProcess own;
        // A caller passes its own process when it has to be prepared before the start, as the
        // full-disk test does.
        QProcess& p = with ? *with : own;
        start_cli(p, args);
        QByteArray out;
        // Output is gathered piece by piece because the cue may arrive split over two reads. What
        // is read here is gone from the process, so out is kept and the rest is appended after the
        // end. If the program ends without the cue, the wait returns false and the check below
        // reports it.
        if (meanwhile) {
            while (!out.contains(cue) && p.waitForReadyRead(60000)) out += p.readAllStandardOutput();
            EXPECT_TRUE(out.contains(cue)) << out.toStdString();
            meanwhile(p);
        }
        EXPECT_TRUE(p.waitForFinished(120000));
        CliRun r;
        // A run ended by a signal gives -1, so a program killed by SIGINT cannot pass for one that
        // caught it and exited with 130.
        r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        out += p.readAllStandardOutput();
        // Blank lines are dropped from out; err stays whole, so exact comparisons with it include
        // the line ends.
        r.out = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // A small H.264 clip with AAC audio, `frames` at 30 fps, a key frame every 2 s.
    QString make_clip(const QString& rel, int frames) const {
        test::ClipShape shape;
        shape.width = 144;
        shape.height = 256;
        shape.fps = 30;
        shape.frames = frames;
        shape.key_interval = 60;
        shape.aac_audio = true;
        const QString file = work.filePath(rel);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        EXPECT_EQ(test::write_test_clip(file, shape), QString());
        return file;
    }

    QTemporaryDir work;
};

TEST_F(CliTest, FolderRunWritesIntoTheAutomaticOutputFolderAndLeavesTheSettingsAlone) {
    // notes.md must be passed over and C.TXT taken in spite of its capitals, hence three selected
    // titles. The run's order ignores case (a, b, C), unlike the order of entries().
    make_titles("稿件", {"b.txt", "a.txt", "C.TXT", "notes.md"});

    const CliRun r = cli({"稿件"});

    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    const QString dir = path("稿件");
    const QString out = dir + "/_贴片输出";
    EXPECT_EQ(r.out, (QStringList{"[开始] 标题文件夹=" + dir + "  选中=3  输出=" + out + "  画布=1080x1920",
                                  "[生成] a.png", "[生成] b.png", "[生成] C.png",
                                  "[完成] 基础PNG=3  裂变PNG=0  合计=3"}));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(entries(out), (QStringList{"C.png", "a.png", "b.png"}));
    EXPECT_EQ(entries(home()), QStringList{}) << "no settings file written";
}

TEST_F(CliTest, TitlesAsCreatorsSaveThemOnWindowsAndInSpreadsheets) {
    // A heading row and one data row whose second field has a comma inside quotes: one title, so
    // each CSV file gives a single PNG numbered 001.
    const QString csv = QStringLiteral("主标题,副标题\r\n振兴,\"一,二\"\r\n");
    const QString gbk_txt = write_file(path("稿件/记.txt"), test::encode_text(QStringLiteral("乡村振兴\r\n"), "GBK"));
    // The two bytes in front are the UTF-16 little-endian byte order mark.
    const QString utf16_txt = write_file(path("稿件/传.txt"), "\xFF\xFE" + test::encode_text(QStringLiteral("非遗\r\n"), "UTF-16LE"));
    const QString gbk_csv = write_file(path("稿件/excel.csv"), test::encode_text(csv, "GBK"));
    // UTF-8 with its byte order mark, which must bring no notice about the encoding.
    const QString utf8_csv = write_file(path("稿件/wps.csv"), "\xEF\xBB\xBF" + csv.toUtf8());
    const QString xlsx = write_file(path("稿件/表.xlsx"),
                                    test::zip_bytes(test::workbook_parts("<row><c t=\"inlineStr\"><is><t>老街</t></is></c></row>")));

    const CliRun r = cli({"--out", "成品", gbk_txt, utf16_txt, gbk_csv, utf8_csv, xlsx});

    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    // The first line, which announces the run, is skipped. A notice follows the PNG of the file it
    // concerns; the marked UTF-8 table and the workbook have none.
    EXPECT_EQ(r.out.mid(1), (QStringList{"[生成] 记.png", "[提示] 记.txt：不是 UTF-8 编码，已按 GB18030 读取。",
                                         "[生成] 传.png", "[提示] 传.txt：不是 UTF-8 编码，已按 UTF-16 读取。",
                                         "[生成] excel_001.png", "[提示] excel.csv：不是 UTF-8 编码，已按 GB18030 读取。",
                                         "[生成] wps_001.png", "[生成] 表_001.png", "[完成] 基础PNG=5  裂变PNG=0  合计=5"}));
}

TEST_F(CliTest, ADamagedTableIsAnErrorOnStandardErrorWithNothingWritten) {
    make_titles("稿件", {"a.txt"});
    // Starts with the signature of a ZIP file, so it looks like a workbook until its content is
    // read.
    const QString table = write_file(path("稿件/片单.xlsx"), "PK\x03\x04 broken");

    const CliRun r = cli({"--out", "成品", path("稿件/a.txt"), table});

    EXPECT_EQ(r.exit_code, 1);
    // arg() fills in both places marked %1, in the Chinese and in the English half.
    EXPECT_EQ(r.err, QStringLiteral("错误：无法读取表格：%1（不是有效的 XLSX 文件） / error: cannot read the table: %1\n").arg(table));
    // a.txt is sound and comes first, yet it is not written either: the unreadable table stops the
    // run before any PNG.
    EXPECT_EQ(entries(path("成品")), QStringList{});
}

TEST_F(CliTest, FileListRunsTheGivenFilesInTheGivenOrder) {
    const QStringList a = make_titles("甲", {"第2集.txt"});
    const QStringList b = make_titles("乙", {"第1集.txt", "第3集.txt"});

    // The first file is given twice but counted and drawn once. 第1集 is not passed and must not
    // appear, although it lies beside 第3集. The announced title folder is that of the first file.
    const CliRun r = cli({"--out", "成品", a[0], b[1], a[0]});

    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, (QStringList{"[开始] 标题文件夹=" + path("甲") + "  选中=2  输出=" + path("成品") + "  画布=1080x1920",
                                  "[生成] 第2集.png", "[生成] 第3集.png", "[完成] 基础PNG=2  裂变PNG=0  合计=2"}));
    EXPECT_EQ(entries(path("成品")), (QStringList{"第2集.png", "第3集.png"}));
    EXPECT_FALSE(QFileInfo::exists(path("甲/_贴片输出"))) << "no automatic folder created beside --out";
}

TEST_F(CliTest, CopiesWithAndWithoutTheBaseFile) {
    struct Case {
        QStringList options;
        QStringList files;
        QString summary;
    };
    // Without --keep-base only the numbered copies remain; with it x.png is written too, so the
    // total is 1 + 3 = 4. The two cases also cover both ways of giving a value.
    const std::vector<Case> cases{
        {{"--copies", "3"}, {"x_01.png", "x_02.png", "x_03.png"}, "[完成] 基础PNG=0  裂变PNG=3  合计=3"},
        {{"--copies=3", "--keep-base"}, {"x.png", "x_01.png", "x_02.png", "x_03.png"}, "[完成] 基础PNG=1  裂变PNG=3  合计=4"},
    };
    make_titles("t", {"x.txt"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        QDir(path("out")).removeRecursively();
        // A base file from before must be gone after the run that does not keep the base.
        write_file(path("out/x.png"), "left by an earlier run");

        const CliRun r = cli(c.options + QStringList{"--out", path("out"), path("t")});

        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(entries(path("out")), c.files);
        EXPECT_TRUE(r.out.contains("        -> 裂变 _01.._03"));
        EXPECT_EQ(r.out.last(), c.summary);
    }
}

TEST_F(CliTest, SigintAndSigtermStopAfterTheTitleBeingWrittenWithTheShellsExitCode) {
    QStringList names;
    // Padded to three digits, so that name order is number order: t009 comes before t010.
    for (int i = 0; i < 400; ++i) names << QStringLiteral("t%1.txt").arg(i, 3, 10, QLatin1Char('0'));
    make_titles("t", names);
    struct Case {
        int signal_number;
        int exit_code;
    };
    // A shell reports 128 plus the signal number: SIGINT is 2, giving 130, and SIGTERM is 15,
    // giving 143.
    for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
        SCOPED_TRACE(c.signal_number);
        QDir(path("out")).removeRecursively();
        QProcess p;
        start_cli(p, {"--out", path("out"), path("t")});
        // The signal comes once the first title is written, well before the last.
        QByteArray out;
        while (!out.contains("[生成]") && p.waitForReadyRead(60000)) out += p.readAllStandardOutput();
        ASSERT_TRUE(out.contains("[生成]"));
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), c.signal_number), 0);
        ASSERT_TRUE(p.waitForFinished(60000));
        out += p.readAllStandardOutput();

        // A normal exit shows that the program caught the signal and ended by itself.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exit_code);
        const QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        QStringList written;
        // The prefix "[生成] " is five characters long, so mid(5) leaves the file name.
        for (const QString& line : lines)
            if (line.startsWith("[生成] ")) written << line.mid(5);
        ASSERT_FALSE(lines.isEmpty());
        // arg() fills each %1 with the same number: titles done, base PNGs and total agree because
        // no copies are made.
        EXPECT_EQ(lines.last(), QStringLiteral("[停止] 已生成标题=%1/400  基础PNG=%1  裂变PNG=0  合计=%1").arg(written.size()));
        EXPECT_LT(written.size(), 400);
        // Files of whole titles only, in list order, and no temporary name left.
        EXPECT_EQ(entries(path("out")), written);
        // The files written are the first ones of the list without a gap: after 12 titles the last
        // is t011.png.
        EXPECT_EQ(written.last(), QStringLiteral("t%1.png").arg(written.size() - 1, 3, 10, QLatin1Char('0')));
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("提示：已停止生成"));
    }
}

// Long enough that a signal or a deletion sent once its PNG is written reaches the run while
// the clip is still being written.
constexpr int kLongClipFrames = 1800;

TEST_F(CliTest, ClipsAreWrittenBesideThePngsWithoutAProgressLineOutsideATerminal) {
    make_titles("t", {"a.txt", "b.txt"});
    // 150 frames at 30 fps last 5 seconds, with key frames at 0, 60 and 120. The part drawn anew
    // ends on the key frame at 120, which is 4.0 seconds, and the other 30 frames are copied as
    // they are.
    make_clip("v/a.mp4", 150);
    const CliRun r = cli({"--video", path("v"), "--out", path("out"), path("t")});

    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(entries(path("out")), (QStringList{"a.mp4", "a.png", "b.png"}));
    EXPECT_TRUE(r.out.contains("[成片] a.mp4：重编码开头 4.0 秒（120 帧），其余 1.0 秒原样复制"));
    // Clips are paired by base name; b has none, gets a notice and its PNG, and the exit code
    // stays 0.
    EXPECT_TRUE(r.out.contains("[提示] b.txt：视频文件夹中没有同名视频，只生成 PNG。"));
    EXPECT_EQ(r.out.last(), "[完成] 基础PNG=2  裂变PNG=0  合计=2 成片=1");
    // A progress line would return to the line's start with '\r'; standard error is a pipe here.
    EXPECT_FALSE(r.err.contains('\r'));
}

TEST_F(CliTest, CtrlCDuringAClipExitsWith130AndRemovesTheHalfWrittenClip) {
    make_titles("t", {"a.txt"});
    make_clip("v/a.mp4", kLongClipFrames);
    // --reencode-all leaves nothing to be copied, so the 1800 frames, a minute of video, keep the
    // run busy after the cue. The PNG's line is the cue because it is printed before the clip is
    // written.
    const CliRun r = cli({"--reencode-all", "--video", path("v"), "--out", path("out"), path("t")}, nullptr,
                         "[生成] a.png", [](QProcess& p) { ::kill(static_cast<pid_t>(p.processId()), SIGINT); });

    EXPECT_EQ(r.exit_code, 130);
    // The finished PNG stays; the half-written clip must not be left under its own or a temporary
    // name.
    EXPECT_EQ(entries(path("out")), QStringList{"a.png"});
    EXPECT_FALSE(r.out.join('\n').contains("[成片]"));
    EXPECT_TRUE(r.out.contains("[停止] a.mp4：成片未写完，已删除。"));
    ASSERT_FALSE(r.out.isEmpty());
    EXPECT_TRUE(r.out.last().startsWith("[停止] "));
}

TEST_F(CliTest, AClipThatVanishesBeforeItsTurnIsNamedAndTheOthersAreWritten) {
    make_titles("t", {"a.txt", "b.txt"});
    make_clip("v/a.mp4", kLongClipFrames);
    const QString b = make_clip("v/b.mp4", 30);
    // Deleted once the run has paired it, while a's clip is being written.
    const CliRun r = cli({"--reencode-all", "--video", path("v"), "--out", path("out"), path("t")}, nullptr,
                         "[生成] a.png", [&](QProcess&) { ASSERT_TRUE(QFile::remove(b)); });

    // The run goes on to its summary, with one clip counted and both PNGs written, yet the lost
    // clip still makes the exit code 1.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.out.contains("[失败] b.mp4：无法读取视频（文件不存在）")) << r.out.join('\n').toStdString();
    EXPECT_EQ(r.out.last(), "[完成] 基础PNG=2  裂变PNG=0  合计=2 成片=1");
    EXPECT_EQ(entries(path("out")), (QStringList{"a.mp4", "a.png", "b.png"}));
}

TEST_F(CliTest, AFullDiskMidClipStopsTheRunWithNothingHalfWritten) {
    make_titles("t", {"a.txt", "b.txt"});
    const QString clip = make_clip("v/a.mp4", kLongClipFrames);
    make_clip("v/b.mp4", 30);
    // The PNG fits the room left, the clip does not: writes beyond it fail as on a full disk.
    ASSERT_EQ(cli({"--out", path("png"), path("t/a.txt")}).exit_code, 0);
    // The limit set below applies to each file and not to their sum, so it is measured from a PNG
    // of the same title with a little to spare.
    const qint64 room = QFileInfo(path("png/a.png")).size() + 4096;
    // Makes sure that the clip cannot fit: its source is more than four times the limit.
    ASSERT_GT(QFileInfo(clip).size(), 4 * room);
    QProcess p;
    // Runs in the child between fork and exec. The limit and the ignored signal outlast exec, so
    // they hold for the program and leave the test process alone.
    p.setChildProcessModifier([room] {
        const rlimit limit{static_cast<rlim_t>(room), static_cast<rlim_t>(room)};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the program
    });
    // Without --reencode-all: copied video has to meet the limit too, and the run needs no
    // callback.
    const CliRun r = cli({"--video", path("v"), "--out", path("out"), path("t")}, &p);

    EXPECT_EQ(r.exit_code, 1);
    const QString failure = QStringLiteral("无法写入 %1（文件过大）").arg(path("out/a.mp4"));
    EXPECT_EQ(r.out.last(), QStringLiteral("[失败] %1：%2").arg(path("t/a.txt"), failure)) << r.out.join('\n').toStdString();
    EXPECT_TRUE(r.err.contains(failure));
    // The run stops there: b's clip would only fail the same way.
    EXPECT_EQ(entries(path("out")), QStringList{"a.png"});
}

TEST_F(CliTest, QuietPrintsOnlyTheSummary) {
    make_titles("t", {"a.txt", "b.txt"});
    // The line that announces the run and the one for each PNG are left out; the summary stays.
    const CliRun r = cli({"-q", "t"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, QStringList{"[完成] 基础PNG=2  裂变PNG=0  合计=2"});
}

TEST_F(CliTest, RefusalsGoToStandardErrorWithExitCodeThree) {
    make_titles("t", {"a.txt"});
    // A settings file whose output folder was chosen by the user and then cleared.
    StickerConfig chosen_then_cleared;
    // out_dir stays empty while the folder counts as chosen, so the run must refuse and not fall
    // back to the automatic folder.
    chosen_then_cleared.user_set_out = 1;
    const QString cleared_cfg = write_file(path("cleared.json"), serialize_cfg(chosen_then_cleared));
    struct Case {
        QStringList args;
        QString text;
    };
    // Each in Chinese and in English, as the help and the usage errors.
    const std::vector<Case> cases{
        {{"--no-main", "--no-bottom", "t"},
         "错误：至少勾选一个生成内容（主标题或底部条）。 / error: nothing to draw: both the main title and the bottom bar are off\n"},
        {{"--out", "out"},
         "错误：没有选择任何标题。 / error: no titles given, and the settings name no title folder that holds any\n"},
        {{"--settings", cleared_cfg, "t"}, "错误：输出目录为空。 / error: the output folder is empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Read anew for each case, so a run that rewrote the file is caught in its own case.
        const QByteArray cfg_before = read_file(cleared_cfg);

        const CliRun r = cli(c.args);

        EXPECT_EQ(r.exit_code, 3);
        EXPECT_EQ(r.err, c.text);
        EXPECT_EQ(r.out, QStringList{});
        EXPECT_FALSE(QFileInfo::exists(path("out")));
        // Holds whether the automatic folder is absent or merely empty.
        EXPECT_EQ(entries(path("t/_贴片输出")), QStringList{}) << "no PNG written";
        EXPECT_EQ(read_file(cleared_cfg), cfg_before);
        EXPECT_EQ(entries(home()), QStringList{});
    }
}

TEST_F(CliTest, ValuesThatCannotBeReadAreUsageErrors) {
    make_titles("t", {"a.txt"});
    write_file(path("readme.md"), "not a title file");
    // The doubled comma makes this invalid JSON, although the keys around it are readable.
    write_file(path("stray.json"), R"({"main_color": "black",, "canvas_w": 720})");
    // Opening a pipe that has no writer blocks, so the program has to refuse it by its kind;
    // otherwise the run would hang until the wait in cli() gives up.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    // A link named like a title file but leading to a device: the target's kind counts, not the
    // name.
    ASSERT_TRUE(QFile::link("/dev/null", path("device.txt")));
    struct Case {
        QStringList args;
        QString mentioned;
    };
    // Where "t" is given as the path, it is a valid title folder, so only the option can be at
    // fault. Names without a folder are looked up in the temporary working folder. "720X1280" is
    // refused for its capital X.
    const std::vector<Case> cases{
        {{"--copies", "abc", "t"}, "--copies"},
        {{"--copies", "2.5", "t"}, "--copies"},
        {{"--size", "720", "t"}, "--size"},
        {{"--size", "720X1280", "t"}, "--size"},
        {{"--layout", "斜排", "t"}, "--layout"},
        {{"--columns", "两列", "t"}, "--columns 的值应为 off、space 或 auto：两列 / --columns expects off, space or auto: 两列"},
        {{"--main-font", "missing.ttf", "t"}, "missing.ttf"},
        {{"--main-font", "t", "t"}, "无法加载字体：t（文件夹，不是普通文件）"},
        {{"--small-font", "/dev/zero", "t"}, "cannot load font: /dev/zero (a device, not a regular file)"},
        {{"--settings", "missing.json", "t"}, "missing.json"},
        {{"--settings", "stray.json", "t"}, "--settings 的设置文件无法读取：stray.json（不是有效的 JSON，文件可能已损坏或不完整）"},
        {{"--bogus", "t"}, "--bogus"},
        {{"--style", "没有这个样式", "t"}, "没有这个样式"},
        {{"--style", "missing.json", "t"}, "missing.json"},
        {{"--style", "t", "t"}, "--style"},
        {{"--style"}, "--style"},
        {{"--out"}, "--out"},
        {{"--keep-base=1", "t"}, "--keep-base"},
        {{"nowhere"}, "nowhere"},
        {{"readme.md"}, "readme.md"},
        {{"pipe.txt"}, "不是普通文件：pipe.txt / not a regular file: pipe.txt"},
        {{"device.txt"}, "不是普通文件：device.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(r.err.contains(c.mentioned)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--help"));
        EXPECT_EQ(r.out, QStringList{});
        // The arguments are refused before the automatic output folder is made.
        EXPECT_FALSE(QFileInfo::exists(path("t/_贴片输出")));
    }
}

TEST_F(CliTest, OutOfRangeValuesAreClampedAsTheFormClampsThem) {
    make_titles("t", {"a.txt"});
    // Width 100 is raised to 200, height 9000 lowered to 8000, and -3 copies become none, which
    // leaves just the base PNG. Numbers out of range are no error, unlike values that cannot be
    // read.
    const CliRun r = cli({"--size", "100x9000", "--copies", "-3", "--out", "out", "t"});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.first().endsWith("画布=200x8000"));
    EXPECT_EQ(entries(path("out")), QStringList{"a.png"});
}

TEST_F(CliTest, FailureStopsTheRunWithExitCodeOneKeepingEarlierFiles) {
    const QStringList titles = make_titles("t", {"a.txt", "b.txt", "c.txt"});
    // A folder standing where the PNG should go makes the write fail whatever rights the user has;
    // a write-protected folder would not stop root.
    QDir().mkpath(path("out/b.png"));

    const CliRun r = cli({"--out", "out", "t"});

    EXPECT_EQ(r.exit_code, 1);
    // b.png in this list is the folder made above. c.png is missing because the run stops at the
    // first failure.
    EXPECT_EQ(entries(path("out")), (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(r.out.mid(1, 1), QStringList{"[生成] a.png"});
    EXPECT_TRUE(r.out.last().startsWith("[失败] " + titles[1]));
    EXPECT_TRUE(r.err.contains("错误：" + titles[1])) << r.err.toStdString();
}

TEST_F(CliTest, TitlesThatWouldWriteTheSameFileAreRefusedWithExitCodeThree) {
    const QStringList one = make_titles("第1季", {"第1集.txt"});
    const QStringList two = make_titles("第2季", {"第1集.txt"});

    // Both titles would become out/第1集.png, and the second would overwrite the first.
    const CliRun r = cli({"--out", "out", "第1季/第1集.txt", "第2季/第1集.txt"});

    EXPECT_EQ(r.exit_code, 3);
    // The message gives the full paths of both sources, although relative ones were passed.
    EXPECT_TRUE(r.err.contains("第1集.png ← " + one[0] + "、" + two[0])) << r.err.toStdString();
    // The clash is found before anything is written, even the folder.
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

TEST_F(CliTest, WithoutPathsTheStoredTitleFolderIsUsed) {
    make_titles("stored", {"z.txt", "y.txt"});
    StickerConfig cfg;
    cfg.txt_dir = path("stored");
    cfg.out_dir = path("stored_out");
    cfg.user_set_out = 1;
    // The place where the program looks for settings under HOME when --settings is not given.
    const QString home_cfg = cfg_paths_in(home()).current;
    write_file(home_cfg, serialize_cfg(cfg));
    const QByteArray before = read_file(home_cfg);

    // No arguments at all: title folder and output folder both come from the stored settings.
    const CliRun r = cli({});

    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(entries(path("stored_out")), (QStringList{"y.png", "z.png"}));
    EXPECT_EQ(read_file(home_cfg), before);
}

TEST_F(CliTest, LegacySettingsFileIsUpgradedInMemoryAndNeverRewritten) {
    make_titles("t", {"a.txt"});
    // An old version number with a few keys; canvas size and number of copies must survive the
    // upgrade. Two copies without a request to keep the base give a_01 and a_02 and no a.png.
    const QString legacy = write_file(path("legacy.json"),
                                      R"({"cfg_version": 150, "main_color": "black", "bottom_stroke": 0,
                                          "canvas_w": 720, "canvas_h": 1280, "make_variant_copies": 2})");
    const QByteArray before = read_file(legacy);

    const CliRun r = cli({"--settings", "legacy.json", "--out", "out", "t"});

    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.first().endsWith("画布=720x1280"));
    EXPECT_EQ(entries(path("out")), (QStringList{"a_01.png", "a_02.png"}));
    EXPECT_EQ(read_file(legacy), before);
    // The upgraded settings must not be saved in the home folder either.
    EXPECT_EQ(entries(home()), QStringList{});
}

TEST_F(CliTest, OldSettingsInTheHomeFolderStayAsTheyAre) {
    make_titles("t", {"a.txt"});
    // Same old format as above, but found in its default place and not named by an option.
    const QString home_cfg = write_file(cfg_paths_in(home()).current, R"({"cfg_version": 150, "main_color": "black"})");
    const QByteArray before = read_file(home_cfg);

    const CliRun r = cli({"--out", "out", "t"});

    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(read_file(home_cfg), before);
    // The one entry is the old file itself: no backup and no second settings file beside it.
    EXPECT_EQ(entries(home()), QStringList{QFileInfo(home_cfg).fileName()});
}

TEST_F(CliTest, ADamagedHomeSettingsFileGivesTheDefaultsWithANoticeAndStaysAsItIs) {
    make_titles("t", {"a.txt"});
    // The width 720 can still be made out, but the size below is the default 1080x1920: no part of
    // a damaged file is used. Naming such a file with --settings is a usage error; here the run
    // goes on with a notice.
    const QString home_cfg = write_file(cfg_paths_in(home()).current, R"({"canvas_w": 720,, "canvas_h": 1280})");
    const QByteArray before = read_file(home_cfg);

    const CliRun r = cli({"--out", "out", "t"});

    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("[提示] 设置文件 %1 无法读取（不是有效的 JSON，文件可能已损坏或不完整），本次使用默认设置。\n").arg(home_cfg));
    EXPECT_TRUE(r.out.first().endsWith("画布=1080x1920")) << r.out.first().toStdString();
    EXPECT_EQ(read_file(home_cfg), before);
}

TEST_F(CliTest, PngsAreByteIdenticalToTheWindowsBatchRun) {
    const QStringList titles = make_titles("t", {"第1集.txt", "第2集.txt"});
    // Values that differ in canvas, text, layout and copies, so that a setting read by one side
    // only would change the pictures or the file names.
    StickerConfig cfg;
    cfg.canvas_w = 720;
    cfg.canvas_h = 1280;
    cfg.left_tag = "左边";
    cfg.main_layout = "横排";
    cfg.main_y_ratio = 0.3;
    cfg.make_variant_copies = 2;
    cfg.keep_base_png = 1;
    const QString settings = write_file(path("settings.json"), serialize_cfg(cfg));

    const CliRun r = cli({"--settings", settings, "--out", path("cli"), path("t")});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();

    // The window: the same settings loaded at start-up, the folder loaded, 生成PNG pressed.
    test::TempHome window_home;
    test::RecordingUi ui;
    AppContext ctx;
    ctx.ui = &ui;
    ctx.cfg_path = cfg_paths_in(window_home.path()).current;
    // Reads the very file that was given to --settings, so both sides start from the same stored
    // values.
    ctx.cfg = _load_cfg({settings, {}});
    // The form has to be filled before the run, since the output folder below is set as a form
    // field on top of it.
    form_from_cfg(ctx.cfg, ctx.form);
    TitleListActions title_list(ctx);
    FormActions form_actions(ctx);
    title_list._set_title_dir(path("t"));
    ctx.form.set_text("var_out_dir", path("window"));
    const BatchResult w = BatchRun(ctx, title_list, form_actions).generate_pngs();
    ASSERT_EQ(w.outcome, BatchOutcome::Completed) << w.message.toStdString();

    const QStringList written = entries(path("window"));
    // Two titles with one base and two copies each: 2 × 3 = 6.
    EXPECT_EQ(written.size(), 6);
    // The names are compared first, so a file that only the command wrote cannot go unnoticed by
    // the loop over the window's files.
    EXPECT_EQ(entries(path("cli")), written);
    for (const QString& name : written)
        EXPECT_EQ(read_file(path("cli/" + name)), read_file(path("window/" + name))) << name.toStdString();
}

TEST_F(CliTest, ColumnsOptionSetsTheVerticalTitleAsThatChoiceOfTheSettingsWould) {
    // The space between the two halves is what the "space" choice breaks the title at.
    write_file(path("t/a.txt"), "月下 独酌\n");
    auto settings_with = [&](const char* columns) {
        StickerConfig cfg;
        // The title must come from the text; the file name "a" has no space to break at.
        cfg.use_txt_filename_as_title = 0;
        cfg.main_columns = QString::fromUtf8(columns);
        return write_file(path(QStringLiteral("%1.json").arg(QString::fromUtf8(columns))), serialize_cfg(cfg));
    };
    const QString one_column = settings_with("不分列");
    // Each option runs over settings that say one column, so it has to override them; its picture
    // must equal that of settings holding the choice itself.
    for (const auto& [option, choice] : {std::pair{"space", "按空格"}, {"off", "不分列"}, {"auto", "自动"}}) {
        SCOPED_TRACE(option);
        const QString out = path(QStringLiteral("opt_%1").arg(option)), stored = path(QStringLiteral("set_%1").arg(option));
        ASSERT_EQ(cli({"--settings", one_column, "--columns", option, "--out", out, "t"}).exit_code, 0);
        // For "off" this writes the one-column settings file again with the same content.
        ASSERT_EQ(cli({"--settings", settings_with(choice), "--out", stored, "t"}).exit_code, 0);
        EXPECT_EQ(read_file(out + "/a.png"), read_file(stored + "/a.png"));
    }
    // A short title fits in one column: only the spaces choice breaks it.
    EXPECT_NE(read_file(path("opt_space/a.png")), read_file(path("opt_off/a.png")));
    // Tells that "auto" left this title in one column, so its match above is not due to a break.
    EXPECT_EQ(read_file(path("opt_auto/a.png")), read_file(path("opt_off/a.png")));
}

TEST_F(CliTest, StyleByNameOrByFileGivesTheStylesPixelsForThisRunOnly) {
    make_titles("t", {"a.txt"});
    StickerConfig look;
    look.canvas_w = 720;
    look.canvas_h = 1280;
    look.canvas_preset = "720x1280 竖屏";
    look.main_layout = "横排";
    look.main_color = "#FF3030";
    look.main_y_ratio = 0.3;
    look.seal_text = "印";
    look.use_txt_filename_as_title = 0;
    look.make_variant_copies = 2;  // not part of a style: no copies come with it
    const QString home_cfg = cfg_paths_in(home()).current;
    // Saved in the folder where the program looks a style up by name; the second copy is given by
    // its path.
    ASSERT_TRUE(write_style_file(style_file_path(styles_folder_beside(home_cfg), "剧集"), look));
    ASSERT_TRUE(write_style_file(path("looks/vlog.json"), look));
    // Settings do carry a number of copies, so it is set to none here; otherwise the comparison
    // run would write a_01 and a_02 and no a.png.
    look.make_variant_copies = 0;
    const QString same_look = write_file(path("same_look.json"), serialize_cfg(look));

    const CliRun by_name = cli({"--style", "剧集", "--out", "by_name", "t"});
    const CliRun by_file = cli({"--style", "looks/vlog.json", "--out", "by_file", "t"});
    const CliRun settings = cli({"--settings", same_look, "--out", "settings", "t"});
    const CliRun plain = cli({"--out", "plain", "t"});
    for (const CliRun* r : {&by_name, &by_file, &settings, &plain}) ASSERT_EQ(r->exit_code, 0) << r->err.toStdString();
    EXPECT_TRUE(by_name.out.first().endsWith("画布=720x1280"));

    // A single a.png shows that the two copies stored along with the look were not taken over.
    EXPECT_EQ(entries(path("by_name")), QStringList{"a.png"});
    const QByteArray expected = read_file(path("settings/a.png"));
    EXPECT_EQ(read_file(path("by_name/a.png")), expected);
    EXPECT_EQ(read_file(path("by_file/a.png")), expected);
    // Guards the equalities above: had the style been ignored, the pictures would equal the plain
    // one.
    EXPECT_NE(read_file(path("plain/a.png")), expected);
    // Nothing is written back: no settings file appears beside the styles.
    EXPECT_EQ(entries(home()), QStringList{".title_sticker_cn_styles"});
}

TEST_F(CliTest, SpacingSealColourAndFontFamilyNamesDrawAsTheSettingsWould) {
    make_titles("t", {"a.txt"});
    const FontFamily* ukai = nullptr;
    // Kept in a variable because ukai points into it and is used after the loop.
    const std::vector<FontFamily> families = installed_font_families();
    for (const FontFamily& f : families)
        if (f.names.contains(QStringLiteral("AR PL UKai CN"))) ukai = &f;
    // The rest needs this family installed; without the check the null pointer would be used
    // below.
    ASSERT_NE(ukai, nullptr);
    StickerConfig cfg;
    cfg.main_spacing = 30;
    cfg.seal_color = "#2040C0";
    cfg.main_font = font_field_text(ukai->face);
    const QString settings = write_file(path("settings.json"), serialize_cfg(cfg));

    // The colour comes without # and in small letters and the family name in small letters, yet
    // the picture must equal that of the stored values.
    const CliRun options = cli({"--main-spacing", "30", "--seal-color", "2040c0", "--main-font", "ar pl ukai cn",
                                "--out", "options", "t"});
    const CliRun stored = cli({"--settings", settings, "--out", "stored", "t"});
    const CliRun plain = cli({"--out", "plain", "t"});
    for (const CliRun* r : {&options, &stored, &plain}) ASSERT_EQ(r->exit_code, 0) << r->err.toStdString();
    EXPECT_EQ(read_file(path("options/a.png")), read_file(path("stored/a.png")));
    // At least one of the options must show, or the equality above would prove nothing.
    EXPECT_NE(read_file(path("options/a.png")), read_file(path("plain/a.png")));

    const struct {
        QStringList args;
        QString err;
    } refused[] = {
        {{"--main-spacing", "宽", "t"}, "--main-spacing 的值应为整数（像素，可为负）：宽 / --main-spacing expects a whole number of pixels (may be negative): 宽"},
        {{"--seal-color", "#12", "t"}, "--seal-color 的值应为颜色 #RRGGBB 或 #RGB：#12 / --seal-color expects a colour #RRGGBB or #RGB: #12"},
        {{"--main-font", "没有这种字体", "t"}, "--main-font 的字体文件或已安装的字体不存在：没有这种字体 / --main-font: no such font file or installed font family: 没有这种字体"},
    };
    for (const auto& c : refused) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exit_code, 2);
        // Compares the whole error text, so nothing else may be printed beside the refusal and the
        // pointer to the help.
        EXPECT_EQ(r.err, "title-sticker-cli: " + c.err + "\n用法见 / see: title-sticker-cli --help\n");
    }
}

// The installed Chinese faces fontconfig gave one run are what the next run draws with, without
// asking fontconfig again: an answer kept in the cache folder naming another face is obeyed.
TEST_F(CliTest, TheInstalledFacesFoundByOneRunAreUsedByTheNext) {
    make_titles("t", {"a.txt"});
    // The tests' font configuration, copied into a folder dated an hour back: an answer is kept
    // only from a configuration that has stood for a moment, whenever the build wrote its own.
    const QByteArray tests_conf = qgetenv("FONTCONFIG_FILE");
    const QString conf = write_file(path("fc/fonts.conf"), read_file(QFile::decodeName(tests_conf)));
    // Done after the file is written, because creating it sets the folder's time to now.
    for (const QString& aged : {conf, path("fc")}) {
        const timespec hour_ago[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(aged).constData(), hour_ago, 0), 0);
    }
    // start_cli() copies the environment of the test process, so setting the variable here reaches
    // the runs below.
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
    // Restores the variable when the test ends, also when an ASSERT leaves it early.
    struct PutBack {
        QByteArray value;
        ~PutBack() { qputenv("FONTCONFIG_FILE", value); }
    } put_back{tests_conf};
    const QString kept = qEnvironmentVariable("XDG_CACHE_HOME") + "/title-sticker/installed-fonts";
    // The cache lies outside the test's own folder, so an answer kept by another run may be there;
    // it is removed to make the first run ask fontconfig.
    QFile::remove(kept);
    const CliRun first = cli({"--out", "first", "t"});
    ASSERT_EQ(first.exit_code, 0) << first.err.toStdString();
    const QByteArray answer = read_file(kept);
    // Without this path in the kept answer the replacement below would change nothing.
    ASSERT_TRUE(answer.contains("ukai.ttc")) << answer.toStdString();

    // The same answer with the Hei face in place of the Kai faces.
    const QString zenhei = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    QByteArray hei = answer;
    hei.replace("/usr/share/fonts/truetype/arphic/ukai.ttc", zenhei.toUtf8());
    write_file(kept, hei);
    StickerConfig cfg;
    // The same face named openly in the settings, as the picture to compare the second run with.
    cfg.main_font = cfg.small_font = zenhei;
    const QString settings = write_file(path("zenhei.json"), serialize_cfg(cfg));
    const CliRun second = cli({"--out", "second", "t"});
    const CliRun named = cli({"--settings", settings, "--out", "named", "t"});
    for (const CliRun* r : {&second, &named}) ASSERT_EQ(r->exit_code, 0) << r->err.toStdString();

    // The two checks belong together: the second run did not draw as the first, and it drew with
    // the face put into the kept answer.
    EXPECT_NE(read_file(path("second/a.png")), read_file(path("first/a.png")));
    EXPECT_EQ(read_file(path("second/a.png")), read_file(path("named/a.png")));
    // Removed so that later runs do not draw with the altered answer.
    QFile::remove(kept);
}

TEST_F(CliTest, ADamagedStyleIsRefusedWithExitTwoAndNothingIsWritten) {
    make_titles("t", {"a.txt"});
    const QString styles = styles_folder_beside(cfg_paths_in(home()).current);
    write_file(style_file_path(styles, "坏了"), R"({"main_color":"#0000FF", broken)");
    write_file(path("looks/empty.json"), "");
    write_file(path("looks/list.json"), "[]");
    // Three kinds of damage, each with its own reason: broken JSON, an empty file, and valid JSON
    // that is not an object. The first is found by name, the others by path.
    const std::pair<QStringList, QString> cases[] = {
        {{"--style", "坏了", "--out", "out", "t"}, "无法读取样式：坏了（不是有效的 JSON，文件可能已损坏或不完整）"},
        {{"--style", "looks/empty.json", "--out", "out", "t"}, "无法读取样式：looks/empty.json（文件为空）"},
        {{"--style", "looks/list.json", "--out", "out", "t"}, "无法读取样式：looks/list.json（内容不是 JSON 对象）"},
    };
    for (const auto& [args, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        const CliRun r = cli(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(r.err.contains(text)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("out")));
    }
}

TEST_F(CliTest, AStyleNamedLikeAFileIsFoundByNameFirst) {
    make_titles("t", {"a.txt"});
    StickerConfig look;
    look.main_color = "#FF3030";
    look.use_txt_filename_as_title = 0;
    // Two styles answer to x.json: a red one in the styles folder and one with the default look in
    // the working folder.
    ASSERT_TRUE(write_style_file(style_file_path(styles_folder_beside(cfg_paths_in(home()).current), "x.json"), look));
    ASSERT_TRUE(write_style_file(path("x.json"), StickerConfig{}));
    const CliRun by_name = cli({"--style", "x.json", "--out", "by_name", "t"});
    // The leading "./" makes the value a path and no longer a style's name.
    const CliRun by_path = cli({"--style", "./x.json", "--out", "by_path", "t"});
    const CliRun plain = cli({"--out", "plain", "t"});
    for (const CliRun* r : {&by_name, &by_path, &plain}) ASSERT_EQ(r->exit_code, 0) << r->err.toStdString();
    // Red, so the named style won; the path gives the default look, the same picture as a run
    // without any style.
    EXPECT_NE(read_file(path("by_name/a.png")), read_file(path("plain/a.png")));
    EXPECT_EQ(read_file(path("by_path/a.png")), read_file(path("plain/a.png")));
}

TEST_F(CliTest, HelpDescribesEveryOptionAndTheExitCodes) {
    const CliRun r = cli({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    const QString help = r.out.join('\n');
    for (const char* option : {"--settings", "--style", "--out", "--copies", "--keep-base", "--size", "--layout", "--columns", "--main-font",
                               "--small-font", "--no-main", "--no-bottom", "--quiet", "--help", "--version"})
        EXPECT_TRUE(help.contains(option)) << option;
    EXPECT_TRUE(help.contains("用法")) << "Chinese";
    EXPECT_TRUE(help.contains("Usage")) << "English";
    // The spaces on both sides match the column of codes and not a digit elsewhere in the help.
    for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  "}) EXPECT_TRUE(help.contains(code)) << code;
}

TEST_F(CliTest, VersionPrintsTheProgramVersion) {
    const CliRun r = cli({"--version"});
    EXPECT_EQ(r.exit_code, 0);
    // LT_VERSION must be a string literal, since it is joined with its neighbours when compiled.
    EXPECT_EQ(r.out, QStringList{QStringLiteral("title-sticker-cli " LT_VERSION " (澜亭字幕坊)")});
}

}  // namespace
}  // namespace lt
