// Fonts chosen by name: the installed families, their faces, and how a face is kept in a font
// field, read back by the same loader that draws with it.
#include "render/compose.h"
#include "render/font.h"
#include "render/font_families.h"
#include "settings/cfg_file.h"
#include "settings/compose_from_form.h"
#include "settings/form_init.h"
#include "settings/style_store.h"

#include "support/temp_home.h"
#include "settings/compose_from_form.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace lt;

namespace {

// Each of the two collections holds several faces, which the tests tell apart by index. A machine
// without these files at these paths fails the tests.
const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// Matches the shown name exactly, case included, and gives nullptr when there is none. The result
// points into the vector passed in, so that vector must outlive it.
const FontFamily* named(const std::vector<FontFamily>& families, const QString& name) {
    auto it = std::find_if(families.begin(), families.end(), [&](const FontFamily& f) { return f.name == name; });
    return it == families.end() ? nullptr : &*it;
}

QStringList shown_names(const std::vector<FontFamily>& families) {
    QStringList out;
    for (const FontFamily& f : families) out << f.name;
    return out;
}

TEST(FontFamilies, InstalledFamiliesByNameWithTheirFileAndFace) {
    const std::vector<FontFamily> families = installed_font_families();
    struct Case {
        QString shown;
        QString path;
        int index;
        QStringList names;
    } cases[] = {
        {QStringLiteral("文泉驿正黑"), ZENHEI, 0,
         {QStringLiteral("文泉驿正黑"), QStringLiteral("文泉驛正黑"), QStringLiteral("WenQuanYi Zen Hei")}},
        {QStringLiteral("文泉驿等宽正黑"), ZENHEI, 1,
         {QStringLiteral("文泉驿等宽正黑"), QStringLiteral("文泉驛等寬正黑"), QStringLiteral("WenQuanYi Zen Hei Mono")}},
        {QStringLiteral("文泉驿点阵正黑"), ZENHEI, 2,
         {QStringLiteral("文泉驿点阵正黑"), QStringLiteral("文泉驛點陣正黑"), QStringLiteral("WenQuanYi Zen Hei Sharp")}},
        {QStringLiteral("AR PL UKai CN"), UKAI, 0, {QStringLiteral("AR PL UKai CN")}},
        {QStringLiteral("AR PL UKai HK"), UKAI, 1, {QStringLiteral("AR PL UKai HK")}},
        {QStringLiteral("AR PL UKai TW MBE"), UKAI, 3, {QStringLiteral("AR PL UKai TW MBE")}},
    };
    // The assertion on the pointer stops the test before the null result is read, and lists what
    // was installed. The list comparison covers order as well, so the shown name has to come first
    // among a family's names.
    for (const Case& c : cases) {
        const FontFamily* f = named(families, c.shown);
        ASSERT_NE(f, nullptr) << c.shown.toStdString() << " among " << shown_names(families).join(", ").toStdString();
        EXPECT_EQ(f->face, (FontLocation{c.path, c.index})) << c.shown.toStdString();
        EXPECT_EQ(f->names, c.names) << c.shown.toStdString();
    }
    // QString's < compares UTF-16 units, not pinyin or strokes: 正 (6B63) comes before 点 (70B9),
    // and 点 before 等 (7B49). The duplicate check comes last because it edits the list.
    QStringList sorted = shown_names(families);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shown_names(families), sorted);
    EXPECT_EQ(sorted.removeDuplicates(), 0);
}

TEST(FontFamilies, SearchMatchesAnyNameInAnyCase) {
    const std::vector<FontFamily> families = installed_font_families();
    // Expected results keep the order of the input. "zen hei" finds families shown in Chinese
    // through their English name, "等寬" finds one shown in simplified characters through its
    // traditional name, and " ukai tw " is matched without its outer blanks and without regard to
    // case.
    struct Case {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"zen hei", {QStringLiteral("文泉驿正黑"), QStringLiteral("文泉驿点阵正黑"), QStringLiteral("文泉驿等宽正黑")}},
        {"等寬", {QStringLiteral("文泉驿等宽正黑")}},
        {" ukai tw ", {QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai TW MBE")}},
        {"楷体不存在", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown_names(filter_font_families(families, QString::fromUtf8(c.text))), c.expected) << c.text;
    // A search of blanks alone filters nothing out.
    EXPECT_EQ(filter_font_families(families, QStringLiteral("  ")).size(), families.size());
}

TEST(FontField, FaceKeptAsPathAndIndex) {
    test::TempHome home;
    // The name itself ends like a face suffix. One byte of content is enough, since the field is
    // resolved here without loading a font.
    const QString odd = test::write_file(home.file(QStringLiteral("奇怪.ttf#2")), "x");
    struct Case {
        QString text;
        FontLocation face;
    } cases[] = {
        {QString(), {QString(), 0}},
        {ZENHEI, {ZENHEI, 0}},
        {ZENHEI + "#1", {ZENHEI, 1}},
        {UKAI + "#3", {UKAI, 3}},
        {ZENHEI + "#", {ZENHEI + "#", 0}},
        {ZENHEI + "#x1", {ZENHEI + "#x1", 0}},
        {QStringLiteral("/没有/这个.ttc#1"), {QStringLiteral("/没有/这个.ttc#1"), 0}},
        {odd, {odd, 0}},  // a file of that very name is the file itself
    };
    // "#" and digits are split off as an index when the rest names the collection: ZENHEI + "#1"
    // gives face 1. A bare "#", "#x1" or a suffix on a path that does not exist stays part of the
    // path, with index 0.
    for (const Case& c : cases) {
        EXPECT_EQ(font_field_location(c.text), c.face) << c.text.toStdString();
        // Only the texts that were really split are turned back, here "#1" and "#3". For the
        // others the path is the text itself.
        if (!c.text.isEmpty() && c.face.path != c.text) {
            EXPECT_EQ(font_field_text(c.face), c.text);
        }
    }
    // Face 0 is written without "#0", so a plain path and the first face share one spelling.
    EXPECT_EQ(font_field_text({ZENHEI, 0}), ZENHEI);
}

TEST(FontField, TheLoaderDrawsWithTheFaceTheFieldNames) {
    struct Case {
        QString text;
        FontLocation face;
    } cases[] = {
        {ZENHEI, {ZENHEI, 0}},
        {ZENHEI + "#1", {ZENHEI, 1}},
        {UKAI + "#2", {UKAI, 2}},
        {UKAI, {UKAI, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(load_font(c.text, 40).location(), c.face) << c.text.toStdString();
    // The sample of a face is drawn in that face: the monospaced face gives another picture.
    const Image regular = draw_font_sample({ZENHEI, 0}, QStringLiteral("Wi山河"), 30);
    // "Wi" makes the widths differ: a proportional face gives W far more room than i, a monospaced
    // one gives both the same.
    const Image mono = draw_font_sample({ZENHEI, 1}, QStringLiteral("Wi山河"), 30);
    ASSERT_FALSE(regular.empty());
    EXPECT_NE(regular.width(), mono.width());
    // A sample of a missing file is an empty picture, whereas load_font would fall back to another
    // face.
    EXPECT_TRUE(draw_font_sample({QStringLiteral("/没有.ttf"), 0}, QStringLiteral("山"), 30).empty());
}

TEST(FontField, SettingsAndStylesWrittenBeforeLoadTheSameFonts) {
    // As an older version wrote them: plain font file paths.
    test::TempHome home;
    // The same bytes serve as settings file and as style file, so both readers are held to one
    // result.
    const QByteArray stored = R"({"cfg_version": 160, "main_font": ")" + UKAI.toUtf8() + R"(", "small_font": ")" +
                              ZENHEI.toUtf8() + R"("})";
    const QString cfg_path = test::write_file(home.file(QStringLiteral(".title_sticker_cn_v1_5.json")), stored);
    const QString style_path = test::write_file(home.file(QStringLiteral("styles/楷体.json")), stored);
    const StickerConfig from_settings = _load_cfg(cfg_paths_in(home.path()));
    const std::optional<StickerConfig> from_style = read_style_file(style_path);
    ASSERT_TRUE(from_style);
    for (const StickerConfig& cfg : {from_settings, *from_style}) {
        // A fresh form for each configuration keeps values of the first from reaching the second.
        // Both then take the same way: configuration, form, compose parameters, loader.
        FormValues form;
        form_from_cfg(cfg, form);
        const ComposeParams p = compose_params_from_form(form);
        EXPECT_EQ(load_font(p.main_font_path, 40).location(), (FontLocation{UKAI, 0}));
        EXPECT_EQ(load_font(p.small_font_path, 40).location(), (FontLocation{ZENHEI, 0}));
    }
    (void)cfg_path;
}

}  // namespace
