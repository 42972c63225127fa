#include "settings/form_actions.h"

#include "common/parse.h"
#include "settings/form_field_rules.h"

namespace lt {

namespace {

struct FormReader {
    const FormValues& form;

    QString trimmed(const char* name) const { return trim_ws(form.text(QLatin1String(name))); }
    QString as_typed(const char* name) const { return form.text(QLatin1String(name)); }
    std::int64_t on_off(const char* name) const { return form.flag(QLatin1String(name)) ? 1 : 0; }
    std::int64_t whole(const char* name, std::int64_t def, std::int64_t lo, std::int64_t hi) const {
        return clamp(safe_int(form.text(QLatin1String(name)), def), lo, hi);
    }
    double ratio(const char* name, double def) const {
        return clamp(safe_float(form.text(QLatin1String(name)), def), 0.0, 1.0);
    }
    // A drop-down left empty keeps what the record holds.
    void keep_unless_empty(const char* name, QString& field) const {
        const QString t = trimmed(name);
        if (!t.isEmpty()) field = t;
    }
};

}  // namespace

double background_frame_time(const FormValues& form) {
    return clamp(safe_float(form.text(QStringLiteral("var_bg_time")), BG_FRAME_TIME_DEFAULT), 0.0, BG_FRAME_TIME_MAX);
}

void sync_cfg_from_form(const FormValues& form, StickerConfig& c) {
    const FormReader r{form};
    c.txt_dir = r.trimmed("var_txt_dir");
    c.out_dir = r.trimmed("var_out_dir");
    c.preview_bg = r.trimmed("var_bg");
    c.canvas_w = r.whole("var_w", 1080, 200, 4000);
    c.canvas_h = r.whole("var_h", 1920, 200, 8000);
    r.keep_unless_empty("var_canvas_preset", c.canvas_preset);
    c.gen_main = r.on_off("var_draw_main");
    c.gen_bottom = r.on_off("var_draw_bottom");
    c.left_tag = r.as_typed("var_left");
    c.right_tag = r.as_typed("var_right");
    c.seal_text = r.as_typed("var_seal");
    c.main_font = r.as_typed("var_main_font");
    c.small_font = r.as_typed("var_small_font");
    c.main_size = r.whole("var_main_size", 160, 20, 600);
    c.small_size = r.whole("var_small_size", 36, 10, 200);
    c.main_color = r.as_typed("var_main_color");
    c.main_color_alpha = r.whole("var_main_color_alpha", 255, 0, 255);
    c.small_color = r.as_typed("var_small_color");
    c.bottom_stroke = r.whole("var_bottom_stroke", 2, 0, 10);
    c.bottom_stroke_color = r.as_typed("var_bottom_stroke_color");
    c.bottom_stroke_alpha = r.whole("var_bottom_stroke_alpha", 255, 0, 255);
    c.bottom_shadow = r.on_off("var_bottom_shadow");
    c.bottom_shadow_alpha = r.whole("var_bottom_shadow_alpha", 120, 0, 255);
    r.keep_unless_empty("var_main_layout", c.main_layout);
    c.main_stroke = r.whole("var_main_stroke", 2, 0, 10);
    c.main_stroke_color = r.as_typed("var_main_stroke_color");
    c.main_shadow = r.on_off("var_main_shadow");
    c.main_shadow_alpha = r.whole("var_main_shadow_alpha", 140, 0, 255);
    c.main_x_ratio = r.ratio("var_main_xr", 0.5);
    c.main_y_ratio = r.ratio("var_main_yr", 0.35);
    c.bottom_center_x_ratio = r.ratio("var_bottom_xr", 0.5);
    c.bottom_y_ratio = r.ratio("var_bottom_yr", 0.6);
    c.seal_w = r.whole("var_seal_w", 70, 20, 300);
    c.seal_h = r.whole("var_seal_h", 88, 20, 400);
    c.seal_radius = r.whole("var_seal_r", 14, 0, 80);
    c.make_variant_copies = r.whole("var_variant", 0, 0, 200);
    c.keep_base_png = r.on_off("var_keep_base_png");
    c.auto_open_preview = r.on_off("var_auto_open");
    c.main_auto_shrink = r.on_off("var_main_auto_shrink");
    c.preview_bg_time = background_frame_time(form);
    // use_txt_filename_as_title is deliberately absent: the check button acts on the titles at
    // once but the file keeps the value it was loaded with.
}

}  // namespace lt
