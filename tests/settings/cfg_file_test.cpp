// The settings file: its exact bytes, reading it tolerantly, and writing it without ever
// leaving a half-written file behind.
#include "settings/cfg_fields.h"
#include "settings/cfg_file.h"
#include "settings/cfg_format.h"
#include "print_cfg.h"
#include "sample_records.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace lt {
namespace {

using test::read_file;
using test::TempHome;
using test::write_file;

// Reads an expected file from the test data folder, whose path is compiled in through
// LT_TEST_DATA_DIR.
QByteArray golden(const char* name) {
    return read_file(QStringLiteral(LT_TEST_DATA_DIR "/settings/") + QLatin1String(name));
}

// A record whose values exercise escaping, unescaped non-ASCII text and the forms of reals.
StickerConfig unusual_values_record() {
    StickerConfig c;
    c.txt_dir = QStringLiteral("/home/u/标题 \"新\"");
    c.out_dir = QStringLiteral("C:\\视频\\_贴片输出");
    c.user_set_out = 1;
    // JSON requires escapes for control characters below 0x20, so 0x01 and 0x1f need one and 0x7f
    // does not. The emoji lies outside the basic plane and takes two UTF-16 units in a QString,
    // which must come out as one character.
    c.preview_bg = QStringLiteral("tab\there\nnew line") + QChar(0x01) + QChar(0x1f) + QChar(0x7f) + QStringLiteral("😀");
    c.cfg_version = 200;
    // A negative width is kept as it is both when writing and when loading; neither step forces it
    // into a sensible range.
    c.canvas_w = -5;
    c.main_x_ratio = 1.0;
    c.main_y_ratio = 0.0;
    // One very small and one very large real, to fix how exponents are written.
    c.bottom_center_x_ratio = 1e-05;
    c.bottom_y_ratio = 1e16;
    c.preview_geometry = QStringLiteral("720x520+10+-20");
    return c;
}

TEST(CfgFile, DefaultRecordIsWrittenExactlyAsTheGoldenFile) {
    TempHome home;
    const QString path = cfg_paths_in(home.path()).current;
    ASSERT_TRUE(_save_cfg(StickerConfig{}, path));
    const QByteArray expected = golden("default_record.json");
    // Checked on its own so that an empty expected file is reported as such and not as a
    // difference in the record.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(read_file(path), expected);
    // The bytes in the file are those of serialize_cfg, so saving adds nothing before or after
    // them.
    EXPECT_EQ(serialize_cfg(StickerConfig{}), expected);
}

TEST(CfgFile, EscapesOnlyWhatJsonRequiresAndWritesRealsInShortestForm) {
    const QByteArray expected = golden("unusual_values_record.json");
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(serialize_cfg(unusual_values_record()), expected);

    // The other direction: the same bytes, put in place as the current file, must load into an
    // equal record.
    TempHome home;
    const CfgPaths paths = cfg_paths_in(home.path());
    write_file(paths.current, expected);
    EXPECT_EQ(_load_cfg(paths), unusual_values_record());
}

TEST(CfgFile, EveryFieldSurvivesASaveAndALoad) {
    const StickerConfig changed = every_field_changed();
    const StickerConfig defaults;
    // Guards the fixture itself: a field left at its default would prove nothing.
    for (const CfgField& f : cfg_fields())
        std::visit([&](auto m) { EXPECT_NE(changed.*m, defaults.*m) << f.key; }, f.member);

    TempHome home;
    // Takes the path from home_folder() rather than from the temporary home directly, so the round
    // trip uses the same lookup as the path test below. The TempHome above has to exist first, as
    // it is what redirects that folder.
    const CfgPaths paths = cfg_paths_in(home_folder());
    ASSERT_TRUE(_save_cfg(changed, paths.current));
    EXPECT_EQ(_load_cfg(paths), changed);
}

TEST(CfgFile, PathsLieInTheHomeFolder) {
    TempHome home;
    const CfgPaths paths = cfg_paths_in(home_folder());
    EXPECT_EQ(QFileInfo(paths.current), QFileInfo(home.file(QStringLiteral(".title_sticker_cn_v1_5.json"))));
    // There is one older file name, and the tests below use it as legacy[0].
    ASSERT_EQ(paths.legacy.size(), 1);
    EXPECT_EQ(QFileInfo(paths.legacy[0]), QFileInfo(home.file(QStringLiteral(".title_sticker_cn_v1_1.json"))));
}

TEST(CfgFile, UnreadableCurrentFileGivesDefaultsAndLeavesItAlone) {
    // Several of these contain a readable main_size of 200. A reader that salvaged part of a
    // damaged file would return 200 and fail the comparison with the defaults.
    const std::pair<const char*, QByteArray> cases[] = {
        {"byte-order mark", QByteArray("\xEF\xBB\xBF{\"main_size\": 200}")},
        {"invalid UTF-8 in a text", QByteArray("{\"left_tag\": \"\xFF\", \"main_size\": 200}")},
        {"encoded surrogate", QByteArray("{\"left_tag\": \"\xED\xA0\x80\", \"main_size\": 200}")},
        {"array", QByteArray("[{\"main_size\": 200}]")},
        {"text", QByteArray("\"main_size\"")},
        {"broken JSON", QByteArray("{\"main_size\": 200,")},
        {"trailing garbage", QByteArray("{\"main_size\": 200} x")},
        {"empty file", QByteArray()},
    };
    for (const auto& [name, bytes] : cases) {
        TempHome home;
        const CfgPaths paths = cfg_paths_in(home.path());
        write_file(paths.current, bytes);
        // A valid older file lies beside the damaged one. Its 300 must not appear in the result: a
        // current file that exists but cannot be read leads to the defaults, not back to the older
        // file.
        write_file(paths.legacy[0], "{\"main_size\": 300}");
        EXPECT_EQ(_load_cfg(paths), StickerConfig{}) << name;
        // Loading must not overwrite or remove the damaged file, so that its contents can still be
        // rescued by hand.
        EXPECT_EQ(read_file(paths.current), bytes) << name;
    }
}

TEST(CfgFile, LastOfTwoEqualKeysCounts) {
    TempHome home;
    const CfgPaths paths = cfg_paths_in(home.path());
    // Another key stands between the two equal ones, to show that the repetition does not disturb
    // its neighbours.
    write_file(paths.current, "{\"main_size\": 200, \"left_tag\": \"甲\", \"main_size\": 300}");
    const StickerConfig c = _load_cfg(paths);
    EXPECT_EQ(c.main_size, 300);
    EXPECT_EQ(c.left_tag, QStringLiteral("甲"));
}

TEST(CfgFile, UnknownKeysAreDroppedAtTheNextWrite) {
    TempHome home;
    const CfgPaths paths = cfg_paths_in(home.path());
    write_file(paths.current, "{\"window_zoom\": 3, \"main_size\": 200}");
    StickerConfig c = _load_cfg(paths);
    // Loading alone leaves the file as it was; the unknown key disappears only with the save that
    // follows.
    EXPECT_EQ(read_file(paths.current), QByteArray("{\"window_zoom\": 3, \"main_size\": 200}"));
    ASSERT_TRUE(_save_cfg(c, paths.current));
    const QByteArray written = read_file(paths.current);
    EXPECT_FALSE(written.contains("window_zoom"));
    // Also fixes the layout: a line of its own, indented by two spaces.
    EXPECT_TRUE(written.contains("\n  \"main_size\": 200,\n"));
}

// Values of another JSON type than their field's, in a file that needs no migration.
TEST(CfgFile, ValuesOfAnotherTypeConvertToTheFieldsType) {
    struct Case {
        const char* member;  // a JSON member as it stands in the file
        std::function<bool(const StickerConfig&)> holds;
    };
    // Integer fields accept whole numbers in text with blanks around them, cut reals towards zero
    // (2.7 gives 2, -2.7 gives -2) and hold values that are too large at the 64-bit maximum. Text
    // such as "2.5" for an integer, or "nan" for a real, falls back to the field's default. Text
    // fields take a number as its text but refuse true, null and objects. A 0 or false is a value
    // and not a missing one, so it does not bring the default back.
    const Case cases[] = {
        {"\"main_size\": \" 200 \"", [](auto& c) { return c.main_size == 200; }},
        {"\"main_size\": \"2.5\"", [](auto& c) { return c.main_size == 160; }},
        {"\"main_size\": 2.7", [](auto& c) { return c.main_size == 2; }},
        {"\"main_size\": -2.7", [](auto& c) { return c.main_size == -2; }},
        {"\"main_size\": 0", [](auto& c) { return c.main_size == 0; }},
        {"\"main_size\": null", [](auto& c) { return c.main_size == 160; }},
        {"\"main_size\": [200]", [](auto& c) { return c.main_size == 160; }},
        {"\"main_size\": 99999999999999999999", [](auto& c) { return c.main_size == std::numeric_limits<std::int64_t>::max(); }},
        {"\"gen_main\": false", [](auto& c) { return c.gen_main == 0; }},
        {"\"gen_bottom\": true", [](auto& c) { return c.gen_bottom == 1; }},
        {"\"keep_base_png\": 2", [](auto& c) { return c.keep_base_png == 2; }},
        {"\"main_x_ratio\": 1", [](auto& c) { return c.main_x_ratio == 1.0; }},
        {"\"main_x_ratio\": \"0.25\"", [](auto& c) { return c.main_x_ratio == 0.25; }},
        {"\"main_x_ratio\": \"nan\"", [](auto& c) { return c.main_x_ratio == 0.5; }},
        {"\"main_x_ratio\": \"abc\"", [](auto& c) { return c.main_x_ratio == 0.5; }},
        {"\"main_x_ratio\": null", [](auto& c) { return c.main_x_ratio == 0.5; }},
        {"\"left_tag\": 5", [](auto& c) { return c.left_tag == QStringLiteral("5"); }},
        {"\"left_tag\": 0.5", [](auto& c) { return c.left_tag == QStringLiteral("0.5"); }},
        {"\"left_tag\": null", [](auto& c) { return c.left_tag == QStringLiteral("国风"); }},
        {"\"main_color\": true", [](auto& c) { return c.main_color == QStringLiteral("#FFFFFF"); }},
        {"\"preview_geometry\": {}", [](auto& c) { return c.preview_geometry.isEmpty(); }},
    };
    // Each case gets a fresh home, so a file saved by one cannot reach the next.
    for (const auto& [member, holds] : cases) {
        TempHome home;
        const CfgPaths paths = cfg_paths_in(home.path());
        // The file holds this single member, and every other field is left to its default.
        write_file(paths.current, QByteArray("{") + member + "}");
        const StickerConfig c = _load_cfg(paths);
        EXPECT_TRUE(holds(c)) << member;
        // The next write puts out the declared types.
        ASSERT_TRUE(_save_cfg(c, paths.current));
        // A converted value must be stable: once saved in its declared type, it loads as the same
        // value again.
        EXPECT_EQ(_load_cfg(paths), c) << member;
    }
}

// JSON has no notation for NaN or the infinities, and writing them anyway would make the whole
// file unreadable at the next load.
TEST(CfgFile, RealsJsonCannotHoldAreWrittenAsTheFieldsDefault) {
    StickerConfig c;
    c.main_x_ratio = std::numeric_limits<double>::quiet_NaN();
    c.main_y_ratio = std::numeric_limits<double>::infinity();
    c.bottom_y_ratio = -std::numeric_limits<double>::infinity();
    // Comparing with the golden file of the defaults shows that the three fields got their
    // defaults and that nothing else changed.
    EXPECT_EQ(serialize_cfg(c), golden("default_record.json"));
}

TEST(CfgFile, SavingIntoAMissingFolderFailsAndCreatesNothing) {
    TempHome home;
    const QString path = home.file(QStringLiteral("gone/.title_sticker_cn_v1_5.json"));
    EXPECT_FALSE(_save_cfg(StickerConfig{}, path));
    // The missing parent folder must not be created as a side effect of the failed save.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("gone"))));
}

TEST(CfgFile, FailedWriteInAReadOnlyFolderLeavesThePreviousFile) {
    // The superuser may write despite the permissions, so the save would succeed and the test
    // would prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    TempHome home;
    const QString path = cfg_paths_in(home.path()).current;
    // The first save stores values that differ from the defaults, so if the second save got
    // through, even in part, the bytes would change.
    ASSERT_TRUE(_save_cfg(every_field_changed(), path));
    const QByteArray before = read_file(path);
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // though the files inside can still be read.
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool saved = _save_cfg(StickerConfig{}, path);
    // Restored before the checks, so that the temporary home can be cleaned up whatever they find.
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(saved);
    EXPECT_EQ(read_file(path), before);
    // Hidden files are listed because the settings file itself starts with a dot. The list must
    // hold that file alone, so a leftover temporary file fails the test.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".title_sticker_cn_v1_5.json")});
}

// A full disk, simulated with a file-size limit that binds the superuser too: the write stops
// after a few bytes, and the file on disk must still be the previous whole record.
TEST(CfgFile, WriteCutShortLeavesThePreviousWholeFile) {
    TempHome home;
    const QString path = cfg_paths_in(home.path()).current;
    ASSERT_TRUE(_save_cfg(every_field_changed(), path));
    const QByteArray before = read_file(path);

    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write returns an error instead, which is what _save_cfg has to handle.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the old limits so that the hard limit stays as it was. Only the soft limit is
    // lowered, because a process without privileges can raise that again but not the hard one.
    rlimit small = old_limit;
    // In bytes, and far less than a whole record takes.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = _save_cfg(StickerConfig{}, path);
    // The limit binds every file this process writes, a test log included, so it is lifted right
    // after the save and before any check can report something.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    // Put back after the limit is lifted, so that no write can meet the small limit with the
    // default handler in place.
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(read_file(path), before);
    // The cut-off attempt must not stay behind as a second file.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".title_sticker_cn_v1_5.json")});
}

}  // namespace
}  // namespace lt
