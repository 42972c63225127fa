// Settings files as they turn up on real machines: hostile or broken files that must neither
// crash nor hang the start, settings that could not be read and must not vanish at the next
// save, and saves that fail and must say so.
#include "print_cfg.h"
#include "settings/cfg_file.h"
#include "settings/cfg_format.h"
#include "settings/cfg_json_reader.h"
#include "settings/cfg_load.h"
#include "settings/form_actions.h"
#include "settings/form_init.h"
#include "support/recording_ui.h"
#include "support/temp_home.h"
#include "settings/save_cfg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace lt {
namespace {

using test::read_file;
using test::RecordingUi;
using test::ShownMessage;
using test::TempHome;
using test::write_file;

// nested("txt_dir", 3) gives {"txt_dir": [[[]]], "main_size": 200}. The second member comes after
// the brackets, so reading 200 proves that the reader found its way out of them.
QByteArray nested(const char* key, int depth) {
    return "{\"" + QByteArray(key) + "\": " + QByteArray(depth, '[') + QByteArray(depth, ']') + ", \"main_size\": 200}";
}

// Files that cannot be read as settings: all defaults, the older file is not consulted, the
// file stays as it is, and the caller learns that it could not be read.
TEST(HostileSettingsFile, UnreadableKindsGiveDefaultsQuickly) {
    struct Case {
        const char* name;
        // Returns void because the ASSERT macros need that. A failed one leaves just this
        // function, and the loop below goes on.
        std::function<void(const QString& path)> make;
    };
    // Both texts with a NUL byte pass their length (19 and 37 bytes, the NUL included), because
    // the constructor without a length would stop at the NUL and leave a different file.
    const Case cases[] = {
        {"a pipe", [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"over the size cap",
         [](const QString& p) {
             // The padding alone is as long as the cap, so the text around it takes the file over.
             // The JSON is well formed, which leaves the size as the reason for refusal.
             write_file(p, "{\"main_size\": 200, \"pad\": \"" + QByteArray(CFG_FILE_MAX_BYTES, 'x') + "\"}");
         }},
        {"a NUL byte after the object", [](const QString& p) { write_file(p, QByteArray("{\"main_size\": 200}\0", 19)); }},
        {"a NUL byte inside a text",
         [](const QString& p) { write_file(p, QByteArray("{\"left_tag\": \"a\0b\", \"main_size\": 200}", 37)); }},
        {"nesting left open", [](const QString& p) { write_file(p, "{\"txt_dir\": " + QByteArray(100000, '[')); }},
    };
    for (const Case& c : cases) {
        TempHome home;
        const CfgPaths paths = cfg_paths_in(home.path());
        // Opening a pipe for reading normally waits for a writer, and there is none here: a load
        // that waited would hang the test instead of failing it.
        c.make(paths.current);
        // A readable older file with a size other than the default: if the load fell back to it,
        // main_size would be 300 and the comparison would fail.
        write_file(paths.legacy[0], "{\"main_size\": 300}");
        // Starts as the opposite of the expected answer, so the load itself has to set it.
        bool unreadable = false;
        int writes = 0;
        EXPECT_EQ(load_cfg_with(paths, [&](const StickerConfig&) { ++writes; }, &unreadable), StickerConfig{}) << c.name;
        EXPECT_TRUE(unreadable) << c.name;
        // A write here would replace the user's file with defaults before a copy of it was kept.
        EXPECT_EQ(writes, 0) << c.name;
    }
}

// The brackets are balanced, unlike in the case left open above, so this file is valid JSON and
// must be read. A reader that recursed once per bracket would need 100000 stack frames.
TEST(HostileSettingsFile, DeepNestingIsReadAndKeepsTheOtherMembers) {
    TempHome home;
    const CfgPaths paths = cfg_paths_in(home.path());
    write_file(paths.current, nested("txt_dir", 100000));
    // True beforehand, so the load must clear it and not merely leave it alone.
    bool unreadable = true;
    const StickerConfig c = load_cfg_with(paths, [](const StickerConfig&) {}, &unreadable);
    EXPECT_FALSE(unreadable);
    EXPECT_EQ(c.main_size, 200);
    EXPECT_EQ(c.txt_dir, QString()) << "an array is no text: the field keeps its default";
}

TEST(HostileSettingsFile, NumberBeyondTheDoubleRangeSpoilsOnlyItsOwnMember) {
    TempHome home;
    const CfgPaths paths = cfg_paths_in(home.path());
    // The double range ends near 1.8e308, so all three numbers overflow. They go to a whole, a
    // real and a text field, and each kind has its own outcome below.
    write_file(paths.current, R"({"seal_w": 1e400, "main_x_ratio": -1e400, "left_tag": 2e999, "main_size": 200})");
    const StickerConfig c = _load_cfg(paths);
    EXPECT_EQ(c.main_size, 200);
    EXPECT_EQ(c.seal_w, std::numeric_limits<std::int64_t>::max()) << "a whole number saturates";
    EXPECT_EQ(c.main_x_ratio, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(c.left_tag, QStringLiteral("inf"));
    // JSON cannot hold infinity: the real field is written as its default.
    EXPECT_TRUE(serialize_cfg(c).contains("\n  \"main_x_ratio\": 0.5,\n"));
}

// Containers are reduced to empty or not empty: [1, [2]] becomes [null] and {"x": 1} becomes
// {"":null}. read_as_on needs no more than that. The unwanted 1e999 is passed over, and of the two
// members named d the later value wins.
TEST(SettingsReader, KeepsOnlyWantedMembersAndTheEmptinessOfContainers) {
    const auto obj = read_cfg_object(R"({"a": [1, [2]], "b": {}, "c": {"x": 1}, "skip": 1e999, "a2": [], "d": "\u7b2c\ud83d\ude00", "d": "last"})",
                                     [](std::string_view k) { return k != "skip"; });
    ASSERT_TRUE(obj);
    // Members keep the order of the file; sorted by name, a2 would come before b.
    EXPECT_EQ(obj->dump(), R"({"a":[null],"b":{},"c":{"":null},"a2":[],"d":"last"})");
    for (const char* bad : {"{\"a\": 1,}", "{\"a\": 01}", "{\"a\": \"\\ud800\"}", "{\"a\": NaN}", "{\"a\": [1 2]}",
                            "{\"a\": [}", "{'a': 1}", "{\"a\": 1} // note", "{\"a\": -}", "{\"a\": 1.}", "{\"a\":\"\t\"}"})
        EXPECT_FALSE(read_cfg_object(bad, [](std::string_view) { return true; })) << bad;
}

// A started window without widgets whose settings file could not be read.
struct UnreadableStart {
    TempHome home;
    RecordingUi ui;
    AppContext ctx;
    // The object itself is valid; the byte order mark in front makes the file unreadable for the
    // load.
    QByteArray original = "\xEF\xBB\xBF{\"main_size\": 200}";

    // The file has to exist before the load, and the load sets the pending flag in ctx, by which
    // save_cfg knows that a copy is due. The form is filled last, from the defaults the load
    // returned.
    UnreadableStart() {
        const CfgPaths paths = cfg_paths_in(home.path());
        write_file(paths.current, original);
        ctx.ui = &ui;
        ctx.cfg_path = paths.current;
        ctx.cfg = load_cfg_with(paths, [](const StickerConfig&) {}, &ctx.cfg_unreadable_pending);
        form_from_cfg(ctx.cfg, ctx.form);
    }
    QString copy() const { return home.file(QStringLiteral(".title_sticker_cn_v1_5.json.unreadable")); }
};

TEST(UnreadableSettingsFile, FirstSaveKeepsACopyAndSaysWhere) {
    UnreadableStart s;
    ASSERT_TRUE(s.ctx.cfg_unreadable_pending);
    // A copy left from an earlier time must be replaced, not kept or taken as proof that the work
    // is done.
    write_file(s.copy(), "an older copy");

    save_cfg(s.ctx);

    EXPECT_EQ(read_file(s.copy()), s.original);
    EXPECT_EQ(read_file(s.ctx.cfg_path), serialize_cfg(StickerConfig{}));
    EXPECT_EQ(s.ui.log, QStringList{QStringLiteral("[设置] 原设置文件无法读取，已另存为 ") + s.copy()});

    // Once only: the next save replaces the program's own file.
    s.ctx.cfg.main_size = 180;
    save_cfg(s.ctx);
    // Were the flag still set, this save would copy the file written by the first one over the
    // user's original.
    EXPECT_EQ(read_file(s.copy()), s.original);
    EXPECT_EQ(s.ui.log.size(), 1);
}

TEST(UnreadableSettingsFile, NoCopyNoSave) {
    UnreadableStart s;
    // A folder where the copy would go cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(s.copy() + "/inside"));
    // Makes the record differ from the defaults, as after a real change by the user.
    s.ctx.cfg.main_size = 180;

    save_cfg(s.ctx);

    EXPECT_EQ(read_file(s.ctx.cfg_path), s.original) << "the unreadable file is not replaced without its copy";
    ASSERT_EQ(s.ui.log.size(), 1);
    EXPECT_TRUE(s.ui.log[0].startsWith(QStringLiteral("[失败] 无法替换旧的备份 ") + s.copy())) << s.ui.log[0].toStdString();
    // The flag stays set, so a later save tries the copy again before it replaces anything.
    EXPECT_TRUE(s.ctx.cfg_unreadable_pending);
}

// Saves into a home folder that does not exist.
struct FailingSaves {
    TempHome home;
    RecordingUi ui;
    AppContext ctx;
    // Built from ctx, so it must stay declared after it: members are initialised in the order of
    // declaration.
    FormActions actions{ctx};

    FailingSaves() {
        ctx.ui = &ui;
        // The folder "gone" is never created, so the file cannot be opened for writing.
        ctx.cfg_path = home.file(QStringLiteral("gone/.title_sticker_cn_v1_5.json"));
        form_from_cfg(ctx.cfg, ctx.form);
    }
};

TEST(FailedSave, SaveDefaultsShowsAnErrorBoxWithTheReason) {
    FailingSaves s;
    s.actions.save_defaults();
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(s.ui.messages[0].title, QStringLiteral("错误"));
    // Checks the text up to the opening bracket. The reason that follows depends on the system and
    // is not compared.
    EXPECT_TRUE(s.ui.messages[0].text.startsWith(QStringLiteral("无法写入设置文件 ") + s.ctx.cfg_path + QStringLiteral("（")))
        << s.ui.messages[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(s.ctx.cfg_path));
}

TEST(FailedSave, OtherSavePointsLogAFailureLine) {
    FailingSaves s;
    // This action and the next save once each, which accounts for the two log lines. Unlike
    // save_defaults they open no box.
    s.actions._quick_center(QStringLiteral("main"), QStringLiteral("x"));
    s.actions.apply_canvas_size();
    EXPECT_TRUE(s.ui.messages.empty());
    ASSERT_EQ(s.ui.log.size(), 2);
    for (const QString& line : s.ui.log)
        EXPECT_TRUE(line.startsWith(QStringLiteral("[失败] 无法写入设置文件 ") + s.ctx.cfg_path)) << line.toStdString();
}

}  // namespace
}  // namespace lt
