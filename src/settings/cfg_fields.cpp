/*
 * Builds the field table once and answers every lookup by scanning it. Small helper functions each
 * make one sort of row, filling the columns that sort does not use with neutral values, so a row
 * in the table states only what is particular to it. Lookups go by record member, where a missing
 * row is a programming error and throws, or by form value, where an unknown name gives null. Rows,
 * key set, drop-down lists and defaults are function-local statics, so they are made on first use
 * and references to them stay valid while the program runs normally.
 */
#include "settings/cfg_fields.h"

#include <stdexcept>
#include <string>

namespace lt {

namespace {

using C = StickerConfig;
using K = FieldKind;

// M is deduced from the member pointer and selects the matching alternative of CfgField::member; a
// member that is not a QString, std::int64_t or double does not compile. With a null form,
// synced() and in_history() are false whatever the traits say.
template <class M>
CfgField record(const char* key, M member, unsigned traits = 0) {
    return {key, member, nullptr, K::Record, 0, 0, "", traits, nullptr, nullptr};
}
// For kinds that need neither a range nor a hint. The range stays [0, 0], so a Whole or Real row
// made here would clamp every value to 0; whole() and real() are the helpers for those.
template <class M>
CfgField shown(const char* key, M member, const char* form, K kind, unsigned traits = 0) {
    return {key, member, form, kind, 0, 0, "", traits, nullptr, nullptr};
}
// A text a title table's row may give in a column of its own, for that row alone.
CfgField table_text(const char* key, TextMember member, const char* form, const char16_t* column) {
    return {key, member, form, K::Text, 0, 0, "", 0, nullptr, column};
}
CfgField colour(const char* key, TextMember member, const char* form, const char* hint) {
    return {key, member, form, K::Colour, 0, 0, hint, 0, nullptr, nullptr};
}
// Stores the function and not its list, so building the table does not build the drop-down's
// items.
CfgField choice(const char* key, TextMember member, const char* form, const QStringList& (*choices)()) {
    return {key, member, form, K::Choice, 0, 0, "", 0, choices, nullptr};
}
// The limits are doubles for Whole rows too, because CfgField has one pair for both number kinds;
// whole numbers of this size are exact in a double.
CfgField whole(const char* key, WholeMember member, const char* form, double lo, double hi, const char* hint,
               unsigned traits = 0) {
    return {key, member, form, K::Whole, lo, hi, hint, traits, nullptr, nullptr};
}
CfgField real(const char* key, RealMember member, const char* form, double lo, double hi, const char* hint,
              unsigned traits = 0) {
    return {key, member, form, K::Real, lo, hi, hint, traits, nullptr, nullptr};
}
// A position as a fraction of the canvas.
CfgField ratio(const char* key, RealMember member, const char* form, const char* hint) {
    return real(key, member, form, 0.0, 1.0, hint);
}

// Finds a row by comparing member pointers. get_if gives null for a row holding another member
// type, and the test of m must come before *m == member so that such a row is skipped, not
// dereferenced.
template <class M>
const CfgField& row_of(M member) {
    for (const CfgField& f : cfg_fields())
        if (const M* m = std::get_if<M>(&f.member); m && *m == member) return f;
    // Reached when a member was added to StickerConfig and looked up here before it got its row in
    // cfg_fields().
    throw std::logic_error("a record member without a row in the field table");
}

// Asking for the form value of a member the form does not show is a programming error.
QString shown_name(const CfgField& f) {
    if (!f.form) throw std::logic_error(std::string("no form value shows the record member ") + f.key);
    return QString::fromLatin1(f.form);
}

}  // namespace

// Every size here lies within the ranges of the canvas_w and canvas_h rows, so clamping leaves a
// chosen preset unchanged; a new one should keep to 200–4000 by 200–8000.
const QStringList& CANVAS_PRESETS() {
    static const QStringList presets = {
        QStringLiteral("1080x1920 竖屏"), QStringLiteral("720x1280 竖屏"), QStringLiteral("1242x2208 竖屏"),
        QStringLiteral("1080x1080 方形"), QStringLiteral("720x720 方形"),   QStringLiteral("1920x1080 横屏"),
        QStringLiteral("1280x720 横屏")};
    return presets;
}

// The record stores the label text itself, and the built-in styles assign these same texts, so
// rewording a label means changing it there too, and records already saved would still hold the
// old text.
const QStringList& MAIN_LAYOUTS() {
    static const QStringList layouts = {QStringLiteral("竖排"), QStringLiteral("横排")};
    return layouts;
}

// Listed in the same order as ColumnMode: Off, Spaces, Auto.
const QStringList& MAIN_COLUMN_MODES() {
    static const QStringList modes = {QStringLiteral("不分列"), QStringLiteral("按空格"), QStringLiteral("自动")};
    return modes;
}

// The form names do not follow from the keys (gen_main is shown by var_draw_main, canvas_w by
// var_w), so code that has one and needs the other goes through this table. A row without traits
// is carried by styles, and, if it has a form value, is synchronised and kept in the undo history
// as well; a field that should stay out of any of these must say so in its traits.
std::span<const CfgField> cfg_fields() {
    // Each key, member and form name should stand in one row only: lookups return the first match,
    // so a second row with the same member or form name would never be found by them.
    static const CfgField fields[] = {
        shown("txt_dir", &C::txt_dir, "var_txt_dir", K::Path, NOT_IN_STYLE | NOT_IN_HISTORY),
        shown("out_dir", &C::out_dir, "var_out_dir", K::Path, NOT_IN_STYLE | NOT_IN_HISTORY),
        record("user_set_out", &C::user_set_out, NOT_IN_STYLE),
        shown("preview_bg", &C::preview_bg, "var_bg", K::Path, NOT_IN_STYLE),
        record("cfg_version", &C::cfg_version, NOT_IN_STYLE),
        whole("canvas_w", &C::canvas_w, "var_w", 200, 4000, "画布宽度，像素，%1；回车即应用尺寸"),
        whole("canvas_h", &C::canvas_h, "var_h", 200, 8000, "画布高度，像素，%1；回车即应用尺寸"),
        choice("canvas_preset", &C::canvas_preset, "var_canvas_preset", &CANVAS_PRESETS),
        shown("gen_main", &C::gen_main, "var_draw_main", K::Flag),
        shown("gen_bottom", &C::gen_bottom, "var_draw_bottom", K::Flag),
        table_text("left_tag", &C::left_tag, "var_left", u"底部左"),
        table_text("right_tag", &C::right_tag, "var_right", u"底部右"),
        table_text("seal_text", &C::seal_text, "var_seal", u"印章字"),
        shown("main_font", &C::main_font, "var_main_font", K::Text),
        shown("small_font", &C::small_font, "var_small_font", K::Text),
        whole("main_size", &C::main_size, "var_main_size", 20, 600, "主标题字号，像素，%1"),
        whole("small_size", &C::small_size, "var_small_size", 10, 200, "副标题、底部文字和印章的字号，像素，%1"),
        colour("main_color", &C::main_color, "var_main_color", "主标题文字颜色，#RRGGBB 或 #RGB"),
        whole("main_color_alpha", &C::main_color_alpha, "var_main_color_alpha", 0, 255,
              "主标题文字的不透明度，%1；0=全透明，255=不透明"),
        colour("small_color", &C::small_color, "var_small_color", "副标题和底部文字的颜色，#RRGGBB 或 #RGB"),
        choice("main_layout", &C::main_layout, "var_main_layout", &MAIN_LAYOUTS),
        whole("main_stroke", &C::main_stroke, "var_main_stroke", 0, 10, "主标题描边宽度，像素，%1；0=不描边"),
        colour("main_stroke_color", &C::main_stroke_color, "var_main_stroke_color", "主标题描边颜色，#RRGGBB 或 #RGB"),
        record("bottom_stroke_on", &C::bottom_stroke_on),
        whole("bottom_stroke", &C::bottom_stroke, "var_bottom_stroke", 0, 10, "底部条文字描边宽度，像素，%1；0=不描边"),
        colour("bottom_stroke_color", &C::bottom_stroke_color, "var_bottom_stroke_color", "底部条描边颜色，#RRGGBB 或 #RGB"),
        whole("bottom_stroke_alpha", &C::bottom_stroke_alpha, "var_bottom_stroke_alpha", 0, 255,
              "底部条描边的不透明度，%1；0=全透明，255=不透明"),
        shown("bottom_shadow", &C::bottom_shadow, "var_bottom_shadow", K::Flag),
        whole("bottom_shadow_alpha", &C::bottom_shadow_alpha, "var_bottom_shadow_alpha", 0, 255,
              "底部条阴影的强度（不透明度），%1"),
        shown("main_shadow", &C::main_shadow, "var_main_shadow", K::Flag),
        whole("main_shadow_alpha", &C::main_shadow_alpha, "var_main_shadow_alpha", 0, 255, "主标题阴影的强度（不透明度），%1"),
        ratio("main_x_ratio", &C::main_x_ratio, "var_main_xr", "主标题中心的横向位置，%1，占画布宽度的比例"),
        ratio("main_y_ratio", &C::main_y_ratio, "var_main_yr", "主标题中心的纵向位置，%1，占画布高度的比例"),
        ratio("bottom_center_x_ratio", &C::bottom_center_x_ratio, "var_bottom_xr", "底部条中心的横向位置，%1，占画布宽度的比例"),
        ratio("bottom_y_ratio", &C::bottom_y_ratio, "var_bottom_yr", "底部条中心的纵向位置，%1，占画布高度的比例"),
        whole("seal_w", &C::seal_w, "var_seal_w", 20, 300, "印章宽度，像素，%1"),
        whole("seal_h", &C::seal_h, "var_seal_h", 20, 400, "印章高度，像素，%1"),
        whole("seal_radius", &C::seal_radius, "var_seal_r", 0, 80, "印章圆角半径，像素，%1"),
        whole("make_variant_copies", &C::make_variant_copies, "var_variant", 0, 200, "每个标题写出的编号副本数，%1；0=不复制",
              NOT_IN_STYLE),
        shown("keep_base_png", &C::keep_base_png, "var_keep_base_png", K::Flag, NOT_IN_STYLE),
        record("preview_box_w", &C::preview_box_w, NOT_IN_STYLE),
        record("preview_box_h", &C::preview_box_h, NOT_IN_STYLE),
        record("preview_original", &C::preview_original, NOT_IN_STYLE),
        record("preview_geometry", &C::preview_geometry, NOT_IN_STYLE),
        shown("auto_open_preview", &C::auto_open_preview, "var_auto_open", K::Flag, NOT_IN_STYLE),
        shown("use_txt_filename_as_title", &C::use_txt_filename_as_title, "var_use_txt_name", K::Flag),
        shown("main_auto_shrink", &C::main_auto_shrink, "var_main_auto_shrink", K::Flag),
        record("preview_safe_area", &C::preview_safe_area, NOT_IN_STYLE),
        real("preview_bg_time", &C::preview_bg_time, "var_bg_time", 0, 86400,
             "背景是视频时显示第几秒的画面，%1 秒；超过视频时长按最后一帧", NOT_IN_STYLE),
        choice("main_columns", &C::main_columns, "var_main_columns", &MAIN_COLUMN_MODES),
        whole("main_spacing", &C::main_spacing, "var_main_spacing", -100, 400,
              "主标题字与字之间多留的距离，像素，%1；0=默认间距，负数更紧"),
        colour("seal_color", &C::seal_color, "var_seal_color", "印章底色，#RRGGBB 或 #RGB"),
        shown("video_dir", &C::video_dir, "var_video_dir", K::Path, NOT_IN_STYLE),
        real("opening_seconds", &C::opening_seconds, "var_opening", 0.5, 30,
             "成片开头完整显示标题的时长，%1 秒", NOT_IN_STYLE),
        real("fade_seconds", &C::fade_seconds, "var_fade", 0, 3, "标题随后淡出的时长，%1 秒；0=直接消失",
             NOT_IN_STYLE),
        shown("reencode_all", &C::reencode_all, "var_reencode_all", K::Flag, NOT_IN_STYLE),
    };
    // The span takes its length from the array, so a new row needs no count updated.
    return fields;
}

// Holds the keys of all rows, Record ones included. The views point at the string literals in the
// table, which live as long as the program, so no key is copied.
const std::unordered_set<std::string_view>& cfg_field_keys() {
    static const std::unordered_set<std::string_view> keys = [] {
        std::unordered_set<std::string_view> k;
        for (const CfgField& f : cfg_fields()) k.insert(f.key);
        return k;
    }();
    return keys;
}

// The member's type picks the overload: main_size goes to the WholeMember one, main_x_ratio to the
// RealMember one. Each then searches only rows of that type.
const CfgField& cfg_field(TextMember member) { return row_of(member); }
const CfgField& cfg_field(WholeMember member) { return row_of(member); }
const CfgField& cfg_field(RealMember member) { return row_of(member); }

// Throws std::logic_error both for a member without a row and for one whose row has no form value,
// such as cfg_version.
QString form_name(TextMember member) { return shown_name(row_of(member)); }
QString form_name(WholeMember member) { return shown_name(row_of(member)); }
QString form_name(RealMember member) { return shown_name(row_of(member)); }

// The comparison is exact, and null is an ordinary answer here, so the caller has to check for it.
const CfgField* cfg_field_of_form(const QString& form_name) {
    // f.form is tested first because Record rows have none; without the test an empty form_name
    // would equal the null form of such a row and return it.
    for (const CfgField& f : cfg_fields())
        if (f.form && form_name == QLatin1String(f.form)) return &f;
    return nullptr;
}

// Default construction takes every value from the initialisers in StickerConfig. The one object is
// shared by all callers, so anyone who wants to change values copies it first, as builtin_style
// does.
const StickerConfig& cfg_defaults() {
    static const StickerConfig defaults;
    return defaults;
}

}  // namespace lt
