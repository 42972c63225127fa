// Copying the form into the settings record: which value goes where, how numbers are read and
// clamped, which texts are trimmed, and which fields the form never writes.
#include "print_cfg.h"
#include "sample_records.h"
#include "settings/cfg_file.h"
#include "settings/cfg_format.h"
#include "settings/form_actions.h"
#include "settings/form_init.h"
#include "settings/form_sync.h"
#include "support/recording_ui.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace lt {
namespace {

// Starts from a record whose fields all differ from their defaults. A form field that
// synchronisation forgot would keep its changed value, and a field it should leave alone would
// show up if it were overwritten.
TEST(FormSync, DefaultFormOverwritesEveryFormFieldAndNothingElse) {
    StickerConfig cfg = every_field_changed();
    sync_cfg_from_form(default_form_values(), cfg);

    // Using a default record here also ties the default form to the record's own defaults: if the
    // two drift apart, this test fails.
    StickerConfig expected;  // what the default form holds ...
    const StickerConfig before = every_field_changed();  // ... but these the form never writes
    // These eight fields must keep the values they had before. A new field that the form does not
    // write belongs in this list and in the one of the next test, and needs a changed value in
    // every_field_changed() to be noticed.
    expected.user_set_out = before.user_set_out;
    expected.cfg_version = before.cfg_version;
    expected.bottom_stroke_on = before.bottom_stroke_on;
    expected.preview_box_w = before.preview_box_w;
    expected.preview_box_h = before.preview_box_h;
    expected.preview_original = before.preview_original;
    expected.preview_geometry = before.preview_geometry;
    expected.preview_safe_area = before.preview_safe_area;
    EXPECT_EQ(cfg, expected);
}

// Goes from record to form and back into a fresh record, so a field that either direction drops or
// alters breaks the equality.
TEST(FormSync, FormFilledFromARecordGivesTheSameRecordBack) {
    const StickerConfig original = every_field_changed();
    FormValues form;
    form_from_cfg(original, form);
    StickerConfig cfg;
    // The form does not carry these fields, so they are copied by hand; otherwise the fresh record
    // would keep its defaults there and the comparison would fail.
    cfg.user_set_out = original.user_set_out;
    cfg.cfg_version = original.cfg_version;
    cfg.bottom_stroke_on = original.bottom_stroke_on;
    cfg.preview_box_w = original.preview_box_w;
    cfg.preview_box_h = original.preview_box_h;
    cfg.preview_original = original.preview_original;
    cfg.preview_geometry = original.preview_geometry;
    cfg.preview_safe_area = original.preview_safe_area;
    sync_cfg_from_form(form, cfg);
    EXPECT_EQ(cfg, original);
}

// One row types a text into one form field and names the record field that must change, by its key
// in the settings file.
struct SyncCase {
    const char* var;
    const char* typed;
    const char* key;
    const char* stored;  // the field's value after synchronisation, as JSON
};

// A text that cannot be read gives the field's default, while a number outside the range gives the
// nearest limit. For var_w, "abc" gives 1080, "150" gives 200 and "5000" gives 4000.
TEST(FormSync, ReadsEachValueWithItsDefaultAndRange) {
    // Whole-number fields do not round: "720.5" in var_w gives the default 1080, and "2.0" in
    // var_variant gives 0, not 2. The ratio fields read "inf" and "-inf" as numbers and clamp them
    // to 1.0 and 0.0; "nan" ends at 1.0, not at the default 0.5. An empty text counts as
    // unreadable for numbers, yet is stored as it is for the seal text and the stroke colour.
    const SyncCase cases[] = {
        {"var_w", "abc", "canvas_w", "1080"},
        {"var_w", "150", "canvas_w", "200"},
        {"var_w", "5000", "canvas_w", "4000"},
        {"var_w", "720.5", "canvas_w", "1080"},
        {"var_w", " ７２０ ", "canvas_w", "720"},
        {"var_h", "9000", "canvas_h", "8000"},
        {"var_h", "720.5", "canvas_h", "1920"},
        {"var_h", "100", "canvas_h", "200"},
        {"var_main_size", "10", "main_size", "20"},
        {"var_main_size", "700", "main_size", "600"},
        {"var_small_size", "5", "small_size", "10"},
        {"var_small_size", "x", "small_size", "36"},
        {"var_small_size", "201", "small_size", "200"},
        {"var_main_color_alpha", "300", "main_color_alpha", "255"},
        {"var_main_color_alpha", "", "main_color_alpha", "255"},
        {"var_bottom_stroke", "11", "bottom_stroke", "10"},
        {"var_bottom_stroke", "0", "bottom_stroke", "0"},
        {"var_bottom_stroke_alpha", "abc", "bottom_stroke_alpha", "255"},
        {"var_bottom_stroke_alpha", "-1", "bottom_stroke_alpha", "0"},
        {"var_bottom_shadow_alpha", "", "bottom_shadow_alpha", "120"},
        {"var_main_stroke", "-1", "main_stroke", "0"},
        {"var_main_stroke", "x", "main_stroke", "2"},
        {"var_main_shadow_alpha", "1000", "main_shadow_alpha", "255"},
        {"var_main_shadow_alpha", "?", "main_shadow_alpha", "140"},
        {"var_main_xr", "1.5", "main_x_ratio", "1.0"},
        {"var_main_xr", "-0.2", "main_x_ratio", "0.0"},
        {"var_main_xr", "", "main_x_ratio", "0.5"},
        {"var_main_xr", "nan", "main_x_ratio", "1.0"},
        {"var_main_xr", "0.1234", "main_x_ratio", "0.1234"},
        {"var_main_yr", "", "main_y_ratio", "0.35"},
        {"var_main_yr", "-inf", "main_y_ratio", "0.0"},
        {"var_bottom_xr", "abc", "bottom_center_x_ratio", "0.5"},
        {"var_bottom_xr", "inf", "bottom_center_x_ratio", "1.0"},
        {"var_bottom_yr", "", "bottom_y_ratio", "0.6"},
        {"var_bottom_yr", "1e-1", "bottom_y_ratio", "0.1"},
        {"var_seal_w", "10", "seal_w", "20"},
        {"var_seal_w", "301", "seal_w", "300"},
        {"var_seal_h", "500", "seal_h", "400"},
        {"var_seal_h", "", "seal_h", "88"},
        {"var_seal_r", "100", "seal_radius", "80"},
        {"var_seal_r", "-1", "seal_radius", "0"},
        {"var_variant", "250", "make_variant_copies", "200"},
        {"var_variant", "-3", "make_variant_copies", "0"},
        {"var_variant", "2.0", "make_variant_copies", "0"},
        {"var_opening", "0.1", "opening_seconds", "0.5"},
        {"var_opening", "45", "opening_seconds", "30.0"},
        {"var_opening", "", "opening_seconds", "2.0"},
        {"var_fade", "0", "fade_seconds", "0.0"},
        {"var_fade", "3.5", "fade_seconds", "3.0"},
        {"var_fade", "快", "fade_seconds", "0.4"},
        // trimmed
        {"var_txt_dir", "  /标题 文件夹  ", "txt_dir", "\"/标题 文件夹\""},
        {"var_out_dir", "\t/输出\u3000", "out_dir", "\"/输出\""},
        {"var_bg", " 背景.png ", "preview_bg", "\"背景.png\""},
        {"var_video_dir", " /原片 ", "video_dir", "\"/原片\""},
        {"var_canvas_preset", " 720x720 方形 ", "canvas_preset", "\"720x720 方形\""},
        {"var_main_layout", " 横排 ", "main_layout", "\"横排\""},
        // as typed
        {"var_left", "  左 ", "left_tag", "\"  左 \""},
        {"var_right", " 右", "right_tag", "\" 右\""},
        {"var_seal", "", "seal_text", "\"\""},
        {"var_main_font", " /字体/a.ttf ", "main_font", "\" /字体/a.ttf \""},
        {"var_small_font", "b.otf ", "small_font", "\"b.otf \""},
        {"var_main_color", " #abc ", "main_color", "\" #abc \""},
        {"var_small_color", "red", "small_color", "\"red\""},
        {"var_main_stroke_color", "", "main_stroke_color", "\"\""},
        {"var_bottom_stroke_color", " 000 ", "bottom_stroke_color", "\" 000 \""},
        // check buttons
        {"var_draw_main", "0", "gen_main", "0"},
        {"var_draw_bottom", "0", "gen_bottom", "0"},
        {"var_bottom_shadow", "0", "bottom_shadow", "0"},
        {"var_main_shadow", "0", "main_shadow", "0"},
        {"var_keep_base_png", "1", "keep_base_png", "1"},
        {"var_auto_open", "0", "auto_open_preview", "0"},
        {"var_reencode_all", "1", "reencode_all", "1"},
    };
    // Each row gets a fresh form and a fresh record, so a value from an earlier row cannot hide a
    // failure.
    for (const auto& c : cases) {
        FormValues form = default_form_values();
        // Decoded as UTF-8 because some rows hold full-width digits, an ideographic space or
        // Chinese text.
        form.set_text(QString::fromUtf8(c.var), QString::fromUtf8(c.typed));
        StickerConfig cfg;
        sync_cfg_from_form(form, cfg);
        // Compares through the JSON form so that one table can cover numbers, texts and flags.
        // This is why expected texts carry their own quotes and check buttons are written as 0 or
        // 1.
        EXPECT_EQ(cfg_to_object(cfg)[c.key], CfgJson::parse(c.stored)) << c.var << " = \"" << c.typed << "\"";
    }
}

// These two fields differ from the other texts: an empty value does not replace the label in the
// record, whereas an empty seal text is stored as empty.
TEST(FormSync, EmptyDropDownsKeepTheRecordsLabels) {
    // Two spaces must act like an empty text, since both fields are trimmed before they are
    // stored.
    for (const char* empty : {"", "  "}) {
        FormValues form = default_form_values();
        form.set_text(QStringLiteral("var_canvas_preset"), QString::fromUtf8(empty));
        form.set_text(QStringLiteral("var_main_layout"), QString::fromUtf8(empty));
        StickerConfig cfg;
        // Labels are put in the record before synchronising, so the checks can tell that they were
        // kept and not emptied.
        cfg.canvas_preset = QStringLiteral("720x720 方形");
        cfg.main_layout = QStringLiteral("横排");
        sync_cfg_from_form(form, cfg);
        EXPECT_EQ(cfg.canvas_preset, QStringLiteral("720x720 方形"));
        EXPECT_EQ(cfg.main_layout, QStringLiteral("横排"));
    }
}

// The check button "标题取TXT文件名" is saved like the others: unticked and saved, it starts
// unticked.
TEST(FormSync, TitleFromFileNameIsSavedByEverySave) {
    // Declared first, so it is destroyed last, after everything that works with paths under
    // home_folder().
    test::TempHome home;
    const CfgPaths paths = cfg_paths_in(home_folder());
    test::RecordingUi ui;
    AppContext ctx;
    ctx.ui = &ui;
    ctx.cfg_path = paths.current;
    ctx.cfg = _load_cfg(paths);
    // Follows the order of a start: the record is loaded first, then the form is filled from it.
    form_from_cfg(ctx.cfg, ctx.form);
    ctx.form.set_flag(QStringLiteral("var_use_txt_name"), false);
    FormActions(ctx).save_defaults();

    // Loading the file again stands for a restart. The flag is checked in the record and then in a
    // new form, because it has to survive both steps.
    const StickerConfig restarted = _load_cfg(paths);
    EXPECT_EQ(restarted.use_txt_filename_as_title, 0);
    FormValues form;
    form_from_cfg(restarted, form);
    EXPECT_FALSE(form.flag(QStringLiteral("var_use_txt_name")));

    // Ticked again and saved silently (as a quick centring or a drag's end does): ticked.
    ctx.form.set_flag(QStringLiteral("var_use_txt_name"), true);
    // The first save left 0 in the file, so a silent save that skipped this flag would be caught
    // here.
    FormActions(ctx).save_defaults(true);
    EXPECT_EQ(_load_cfg(paths).use_txt_filename_as_title, 1);
}

}  // namespace
}  // namespace lt
