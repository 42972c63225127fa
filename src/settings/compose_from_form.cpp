/*
 * Turns the form's values into the parameters the composition takes. Numbers come through the form
 * readers, which put in the record's default for unreadable text and, except for the raw small
 * size, clamp to the field's range; they then become pixels, RGBA colours and modes. The canvas
 * size is read first because the centres are fractions of it. The overlay function builds the
 * parameters anew on each call and passes them to the overload that takes ComposeParams.
 */
#include "settings/compose_from_form.h"

#include "common/parse.h"
#include "render/colour.h"
#include "settings/form_fields.h"

#include <algorithm>
#include <cmath>

namespace lt {

namespace {

using C = StickerConfig;

// form_whole clamps to the row's lo and hi before this narrows to int, so the limits of a row read
// this way have to fit an int.
int whole(const FormValues& f, WholeMember m) { return static_cast<int>(form_whole(f, m)); }
QString trimmed(const FormValues& f, TextMember m) { return trim_ws(form_text(f, m)); }

}  // namespace

ComposeParams compose_params_from_form(const FormValues& f) {
    ComposeParams p;
    p.w = whole(f, &C::canvas_w);
    p.h = whole(f, &C::canvas_h);
    p.draw_main = form_flag(f, &C::gen_main);
    p.draw_bottom = form_flag(f, &C::gen_bottom);
    // Needs p.w and p.h already set: a width of 1080 with a ratio of 0.5 puts the centre at 540.
    p.main_center_x = trunc_int(p.w * form_real(f, &C::main_x_ratio));
    p.main_center_y = trunc_int(p.h * form_real(f, &C::main_y_ratio));
    p.bottom_cx = trunc_int(p.w * form_real(f, &C::bottom_center_x_ratio));
    p.bottom_cy = trunc_int(p.h * form_real(f, &C::bottom_y_ratio));

    p.main_font_path = trimmed(f, &C::main_font);
    p.small_font_path = trimmed(f, &C::small_font);
    p.main_size = whole(f, &C::main_size);
    p.small_size = whole(f, &C::small_size);
    // The seal's size follows the unclamped small size; the subtitle's the clamped one.
    const auto small_raw = static_cast<double>(form_whole_unclamped(f, &C::small_size));
    // A small size of 64 gives 49.92, cut to 49; 5 gives 3, raised to 10; 300 gives 234, lowered
    // to 180. The clamp works on the double before the cast, so a huge typed number cannot
    // overflow the int.
    p.seal_font_size = static_cast<int>(clamp(std::trunc(small_raw * 0.78), 10.0, 180.0));
    p.sub_font_size = std::max(12, trunc_int(p.small_size * 0.82));

    // Of the colours set here, the main fill and the bottom stroke take their alpha from the form;
    // the main stroke, the small text and the seal use the fixed values 200, 255 and 235.
    p.main_fill = hex_to_rgba(form_text(f, &C::main_color), whole(f, &C::main_color_alpha));
    p.main_stroke_color = hex_to_rgba(form_text(f, &C::main_stroke_color), 200);
    p.small_fill = hex_to_rgba(form_text(f, &C::small_color), 255);
    p.bottom_stroke = whole(f, &C::bottom_stroke);
    p.bottom_stroke_color = hex_to_rgba(form_text(f, &C::bottom_stroke_color), whole(f, &C::bottom_stroke_alpha));
    p.bottom_shadow = form_flag(f, &C::bottom_shadow);
    p.bottom_shadow_alpha = whole(f, &C::bottom_shadow_alpha);
    p.main_stroke = whole(f, &C::main_stroke);
    p.main_shadow = form_flag(f, &C::main_shadow);
    p.main_shadow_alpha = whole(f, &C::main_shadow_alpha);
    // The layout is recognised by comparing its text with the second entry of the list, so
    // reordering that list would change what a stored layout means. Any other text leaves
    // horizontal off.
    p.horizontal = trimmed(f, &C::main_layout) == MAIN_LAYOUTS().at(1);
    // Any text but the two that break keeps one column, as titles were set before columns.
    const QString columns = trimmed(f, &C::main_columns);
    // Positions 1 and 2 of the list are tied to Spaces and Auto, so its order matters here too.
    p.columns = columns == MAIN_COLUMN_MODES().at(1)   ? ColumnMode::Spaces
                : columns == MAIN_COLUMN_MODES().at(2) ? ColumnMode::Auto
                                                       : ColumnMode::Off;

    p.left_tag = trimmed(f, &C::left_tag);
    p.right_tag = trimmed(f, &C::right_tag);
    p.seal_text = trimmed(f, &C::seal_text);
    // The text is already trimmed, so one of nothing but white space also takes the record's
    // default.
    if (p.seal_text.isEmpty()) p.seal_text = cfg_defaults().seal_text;
    p.seal_w = whole(f, &C::seal_w);
    p.seal_h = whole(f, &C::seal_h);
    p.seal_r = whole(f, &C::seal_radius);
    p.seal_fill = hex_to_rgba(form_text(f, &C::seal_color), 235);
    p.main_spacing = whole(f, &C::main_spacing);
    p.fit_main = form_flag(f, &C::main_auto_shrink);
    return p;
}

Overlay _compose_overlay(const FormValues& form, const QString& main_title, const QString& sub_title) {
    return _compose_overlay(compose_params_from_form(form), main_title, sub_title);
}

}  // namespace lt
