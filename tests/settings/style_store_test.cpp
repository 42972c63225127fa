// Style files: which fields a style holds, their exact bytes, names a style may have, listing
// the styles folder, and reading a style file as leniently as the settings file.
#include "print_cfg.h"
#include "sample_records.h"
#include "settings/cfg_fields.h"
#include "settings/cfg_file.h"
#include "settings/style_fields.h"
#include "settings/style_store.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace lt {
namespace {

using test::read_file;
using test::TempHome;
using test::write_file;

// The keys a style leaves out, kept by hand and compared with is_style_field for each entry of
// cfg_fields(). A new settings field therefore fails the first test until it is either a style
// field or listed here. cfg_version is listed although style files do store it, so the file tests
// below treat it apart.
const char* const NOT_STYLE_KEYS[] = {
    "txt_dir",       "out_dir",          "user_set_out",     "preview_bg",        "cfg_version",
    "preview_box_w", "preview_box_h",    "preview_original", "preview_geometry",  "preview_safe_area",
    "auto_open_preview", "make_variant_copies", "keep_base_png", "preview_bg_time",
    "video_dir",     "opening_seconds",  "fade_seconds",     "reencode_all",
};

bool listed_as_not_style(std::string_view key) {
    // key is a string_view, so == compares characters; two plain char pointers would compare
    // addresses.
    for (const char* k : NOT_STYLE_KEYS)
        if (key == k) return true;
    return false;
}

TEST(StyleFields, EveryFieldButTheWorkThePreviewWindowAndTheRunIsInAStyle) {
    // The check works both ways: a listed key that is a style field fails, and so does an unlisted
    // key that is not one.
    for (const CfgField& f : cfg_fields()) EXPECT_EQ(is_style_field(f.key), !listed_as_not_style(f.key)) << f.key;
    for (const char* name : {"var_txt_dir", "var_out_dir", "var_bg", "var_variant", "var_keep_base_png", "var_auto_open", "var_bg_time",
                             "var_video_dir", "var_opening", "var_fade", "var_reencode_all"})
        EXPECT_FALSE(is_style_form_value(QString::fromLatin1(name))) << name;
    for (const char* name : {"var_main_size", "var_use_txt_name", "var_w", "var_canvas_preset", "var_draw_bottom"})
        EXPECT_TRUE(is_style_form_value(QString::fromLatin1(name))) << name;
}

TEST(StyleStore, FolderLiesBesideTheSettingsFile) {
    // The ending _v1_5.json gives way to _styles, while the directory and the leading dot stay.
    EXPECT_EQ(styles_folder_beside(QStringLiteral("/home/u/.title_sticker_cn_v1_5.json")),
              QStringLiteral("/home/u/.title_sticker_cn_styles"));
    EXPECT_EQ(style_file_path(QStringLiteral("/home/u/.title_sticker_cn_styles"), QStringLiteral("剧集 白字")),
              QStringLiteral("/home/u/.title_sticker_cn_styles/剧集 白字.json"));
}

TEST(StyleStore, DefaultStyleIsWrittenExactlyAsTheGoldenFile) {
    // The comparison is byte for byte, so a changed default, key order or spacing shows up here.
    // An empty golden file stops the test before anything is compared with it.
    const QByteArray expected = read_file(QStringLiteral(LT_TEST_DATA_DIR "/settings/default_style.json"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(serialize_style(StickerConfig{}), expected);
    TempHome home;
    // The test creates neither level of styles/深一层 itself, and the write must succeed all the
    // same.
    const QString path = style_file_path(home.file("styles/深一层"), QStringLiteral("默认"));
    ASSERT_TRUE(write_style_file(path, StickerConfig{}));
    EXPECT_EQ(read_file(path), expected);
}

TEST(StyleStore, EveryStyleFieldSurvivesAndNoOtherFieldIsStored) {
    // The check depends on each field differing from its default: a field left at its default
    // would compare equal whether it was stored or not.
    const StickerConfig changed = every_field_changed();
    TempHome home;
    const QString path = style_file_path(home.path(), QStringLiteral("系列"));
    ASSERT_TRUE(write_style_file(path, changed));
    const QByteArray bytes = read_file(path);
    for (const char* key : NOT_STYLE_KEYS) {
        if (std::string_view(key) != "cfg_version") {
            // With its quotes the search matches a whole key, so preview_bg is not found inside
            // preview_bg_time.
            EXPECT_FALSE(bytes.contains(QByteArray("\"") + key + "\"")) << key;
        }
    }

    const auto style = read_style_file(path);
    ASSERT_TRUE(style.has_value());
    const StickerConfig& read = *style;
    const StickerConfig defaults;
    for (const CfgField& f : cfg_fields()) {
        // member is a variant of member pointers, so the generic lambda is compiled once for each
        // field type and compares the values in their own type.
        std::visit(
            [&](auto m) {
                // A field that is not stored must come back as its default, not as the changed
                // value that was in memory when the file was written.
                const bool stored = f.key == std::string_view("cfg_version") || is_style_field(f.key);
                EXPECT_EQ(read.*m, stored ? changed.*m : defaults.*m) << f.key;
            },
            f.member);
    }
}

TEST(StyleStore, CopyingAStyleChangesOnlyTheStyleFields) {
    const StickerConfig style = every_field_changed();
    StickerConfig target;
    // Set before the copy, this value shows that fields outside the style keep what the target
    // held, rather than being reset to their defaults.
    target.out_dir = QStringLiteral("/留/输出");
    copy_style_fields(style, target);
    const StickerConfig defaults;
    for (const CfgField& f : cfg_fields()) {
        std::visit(
            [&](auto m) {
                // cfg_version is not a style field, so it takes the second branch: a file carries
                // the version, but copying a style leaves the target's version alone.
                if (is_style_field(f.key)) {
                    EXPECT_EQ(target.*m, style.*m) << f.key;
                } else if (f.key != std::string_view("out_dir")) {
                    EXPECT_EQ(target.*m, defaults.*m) << f.key;
                }
            },
            f.member);
    }
    EXPECT_EQ(target.out_dir, QStringLiteral("/留/输出"));
}

// One typed name with its expected cleaned form, which is checked for refused names too.
struct NameCase {
    const char* typed;
    const char* stored;  // the cleaned name
    bool accepted;
};

TEST(StyleNames, TableOfNames) {
    // Blanks are trimmed only at the ends, and the full-width space U+3000 counts as one, so a
    // name made of it becomes empty. A tab inside a name survives cleaning and is then refused as
    // a control character. Names made only of dots are refused, but "..a" is accepted.
    const NameCase cases[] = {
        {"剧集 楷体白字", "剧集 楷体白字", true},
        {"  vlog 黄  ", "vlog 黄", true},
        {"a.b", "a.b", true},
        {".隐藏", ".隐藏", true},
        {"国风·红印（新）", "国风·红印（新）", true},
        {"", "", false},
        {"   ", "", false},
        {"\u3000", "", false},
        {"a/b", "a/b", false},
        {"a\\b", "a\\b", false},
        {"a:b", "a:b", false},
        {"a*b", "a*b", false},
        {"a?b", "a?b", false},
        {"a\"b", "a\"b", false},
        {"a<b", "a<b", false},
        {"a>b", "a>b", false},
        {"a|b", "a|b", false},
        {"a\tb", "a\tb", false},
        {".", ".", false},
        {" .. ", "..", false},
        {"...", "...", false},
        {"..a", "..a", true},
    };
    for (const NameCase& c : cases) {
        const QString name = clean_style_name(QString::fromUtf8(c.typed));
        EXPECT_EQ(name, QString::fromUtf8(c.stored)) << c.typed;
        // The refusal is judged on the cleaned name, and an empty refusal text means the name is
        // accepted. For example " .. " is cleaned to ".." and then refused.
        EXPECT_EQ(style_name_refusal(name).isEmpty(), c.accepted) << c.typed;
    }
    EXPECT_EQ(style_name_refusal(QString()), QStringLiteral("样式名称不能为空。"));
    EXPECT_EQ(style_name_refusal(QStringLiteral("a|b")),
              QStringLiteral("样式名称不能包含以下字符：/ \\ : * ? \" < > |（也不能包含控制字符）。"));
    EXPECT_EQ(style_name_refusal(QStringLiteral("..")), QStringLiteral("样式名称不能只由句点组成。"));
    // 83 three-byte characters and ".json" are 254 bytes, one more is too many for a file name.
    EXPECT_TRUE(style_name_refusal(QString(83, QChar(0x5b57))).isEmpty());
    // 84 characters take 252 bytes and ".json" another 5, which makes 257, over the 255 bytes that
    // common Linux file systems allow for a name.
    EXPECT_EQ(style_name_refusal(QString(84, QChar(0x5b57))), QStringLiteral("样式名称过长。"));
}

TEST(StyleStore, ListsReadableStylesSortedAsFileListsAndReportsTheOthers) {
    TempHome home;
    const QString folder = home.file("styles");
    for (const char* name : {"b", "B2", "a", "中", "Z", "a b"}) write_file(folder + "/" + QString::fromUtf8(name) + ".json", "{}");
    // This file and the next two must appear in neither list: one has another ending, one would
    // have an empty name, and one has its ending in capitals, which does not match.
    write_file(folder + "/notes.txt", "{}");
    write_file(folder + "/.json", "{}");
    write_file(folder + "/upper.JSON", "{}");
    // A folder whose name ends in .json looks like a style but cannot be read as one, so it must
    // be reported as unreadable.
    ASSERT_TRUE(QDir().mkpath(folder + "/folder.json"));
    const QString locked = write_file(folder + "/locked.json", "{}");
    // With no permissions left, opening the file fails for an ordinary user, which moves "locked"
    // from the names to the unreadable paths.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const bool root = ::geteuid() == 0;  // root reads any file

    const StyleListing listing = list_styles(folder);
    // Chinese order: Han first, then Latin letters whatever their case.
    QStringList expected = {"中", "a", "a b", "b", "B2"};
    // The names are compared in order, so "locked" has to be added exactly here, between B2 and Z.
    if (root) expected << "locked";
    expected << "Z";
    EXPECT_EQ(listing.names, expected);
    QStringList unreadable = {folder + "/folder.json"};
    if (!root) unreadable << locked;
    // The order of the unreadable paths is not part of the check, so both lists are sorted before
    // they are compared.
    QStringList got = listing.unreadable;
    got.sort();
    unreadable.sort();
    EXPECT_EQ(got, unreadable);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(StyleStore, MissingFolderHasNoStyles) {
    TempHome home;
    // A folder that does not exist counts as an empty one and is not itself reported as
    // unreadable.
    const StyleListing listing = list_styles(home.file("nowhere"));
    EXPECT_TRUE(listing.names.isEmpty());
    EXPECT_TRUE(listing.unreadable.isEmpty());
}

TEST(StyleStore, OddValuesLoadLenientlyAndAreNeverRewrittenByReading) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // Applies to a default config the differences the file should make. The whole config is
        // compared, so any other field that moved off its default fails the case.
        std::function<void(StickerConfig&)> expect;
    };
    // In the first case the text "250" becomes the number 250, the number 5 becomes the text "5"
    // and false becomes 0, while "abc" is no ratio and leaves the default. In the last, version
    // 150 is raised to 164 and main_columns becomes 不分列; the file's other three values end up
    // equal to the defaults.
    const Case cases[] = {
        {"wrong types", R"({"main_size": "250", "main_color": 5, "gen_main": false, "main_x_ratio": "abc"})",
         [](auto& c) { c.main_size = 250; c.main_color = QStringLiteral("5"); c.gen_main = 0; }},
        {"unknown key", R"({"window_zoom": 3, "seal_text": "印"})", [](auto& c) { c.seal_text = QStringLiteral("印"); }},
        {"fields that are not the look are ignored",
         R"({"out_dir": "/别处", "make_variant_copies": 5, "preview_box_w": 980, "left_tag": "左"})",
         [](auto& c) { c.left_tag = QStringLiteral("左"); }},
        {"older version upgraded",
         R"({"cfg_version": 150, "main_color": "black", "main_layout": "斜排", "bottom_stroke": 0})",
         [](auto& c) { c.cfg_version = 164; c.main_columns = QStringLiteral("不分列"); }},
    };
    for (const Case& c : cases) {
        TempHome home;
        const QString path = write_file(home.file("styles/s.json"), c.bytes);
        StickerConfig expected;
        c.expect(expected);
        const auto style = read_style_file(path);
        ASSERT_TRUE(style.has_value()) << c.name;
        EXPECT_EQ(*style, expected) << c.name;
        // Conversion and upgrade happen only in the config returned; the file keeps its old
        // version and odd values.
        EXPECT_EQ(read_file(path), c.bytes) << c.name;
    }
}

TEST(StyleStore, DamagedStyleFilesAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const QByteArray whole = serialize_style(StickerConfig{});
    // A file of blanks counts as empty, not as broken JSON. The byte 0xFF can never occur in
    // UTF-8; that case uses an ordinary literal because a raw one would keep the escape as plain
    // text.
    const Case cases[] = {
        {"cut short", whole.left(whole.size() / 2), "不是有效的 JSON，文件可能已损坏或不完整"},
        {"broken JSON", R"({"main_color":"#0000FF", broken)", "不是有效的 JSON，文件可能已损坏或不完整"},
        {"empty file", "", "文件为空"},
        {"only blanks", " \r\n\t", "文件为空"},
        {"not an object", "[1, 2]", "内容不是 JSON 对象"},
        {"not UTF-8", "{\"seal_text\": \"\xff\"}", "不是有效的 UTF-8 文本"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = write_file(home.file("styles/s.json"), c.bytes);
        const StyleRead read = read_style(path);
        EXPECT_FALSE(read.style.has_value());
        EXPECT_EQ(read.reason, QString::fromUtf8(c.reason));
        // Both readers refuse the same file, but only read_style says why.
        EXPECT_FALSE(read_style_file(path).has_value());
        EXPECT_EQ(read_file(path), c.bytes);
    }
    EXPECT_EQ(style_refusal_text(QStringLiteral("剧集"), QStringLiteral("文件为空")), QStringLiteral("无法读取样式：剧集（文件为空）"));
    // A newer version's style is read as a newer settings file is: its known fields, no upgrade.
    TempHome home;
    const StyleRead newer = read_style(write_file(home.file("s.json"), R"({"cfg_version": 999, "main_color": "#0000FF", "glow": 1})"));
    ASSERT_TRUE(newer.style.has_value());
    EXPECT_EQ(newer.style->main_color, QStringLiteral("#0000FF"));
    // The version stays 999 and is not lowered to the current one.
    EXPECT_EQ(newer.style->cfg_version, 999);
}

TEST(StyleNames, OneNameInEveryUnicodeNormalForm) {
    TempHome home;
    const QString folder = home.file("styles");
    const QString composed = QStringLiteral("caf\u00e9");   // é as one character
    const QString decomposed = QStringLiteral("cafe\u0301");  // e and a combining accent
    // The decomposed form has five characters and the composed one four, so without normalising
    // they would be two different names.
    EXPECT_EQ(clean_style_name(decomposed), composed);
    EXPECT_EQ(clean_style_name(QStringLiteral(" caf\u00e9 ")), composed);
    // A file saved under the other form by another program is the same style, offered once.
    write_file(style_file_path(folder, decomposed), serialize_style(StickerConfig{}));
    EXPECT_EQ(list_styles(folder).names, QStringList{composed});
    // Only the decomposed file exists, so the lookup must return its path; building the path from
    // the composed name would point at a file that is not there.
    EXPECT_EQ(style_file_for(folder, composed), style_file_path(folder, decomposed));
    write_file(style_file_path(folder, composed), serialize_style(StickerConfig{}));
    EXPECT_EQ(list_styles(folder).names, QStringList{composed});
    // With both forms on disk, the file whose name matches exactly wins.
    EXPECT_EQ(style_file_for(folder, composed), style_file_path(folder, composed));
    // When no file matches, the result is the path a new style of that name would have.
    EXPECT_EQ(style_file_for(folder, QStringLiteral("新")), style_file_path(folder, QStringLiteral("新")));
}

TEST(StyleStore, FileThatCannotBeReadGivesNothing) {
    TempHome home;
    EXPECT_FALSE(read_style_file(home.file("missing.json")).has_value());
    // The path exists but is a folder, a different failure from the missing file above.
    ASSERT_TRUE(QDir().mkpath(home.file("dir.json")));
    EXPECT_FALSE(read_style_file(home.file("dir.json")).has_value());
}

TEST(StyleStore, WriteThatCannotCreateTheFolderFails) {
    TempHome home;
    // A plain file holds the folder's name, so creating the folder fails even for root, which a
    // permission check would not ensure.
    write_file(home.file("blocked"), "a file where the folder should be");
    EXPECT_FALSE(write_style_file(style_file_path(home.file("blocked"), QStringLiteral("x")), StickerConfig{}));
}

}  // namespace
}  // namespace lt
