#include "settings/form_init.h"

#include "common/parse.h"

namespace lt {

const QStringList& CANVAS_PRESETS() {
    static const QStringList presets = {
        QStringLiteral("1080x1920 竖屏"), QStringLiteral("720x1280 竖屏"), QStringLiteral("1242x2208 竖屏"),
        QStringLiteral("1080x1080 方形"), QStringLiteral("720x720 方形"),   QStringLiteral("1920x1080 横屏"),
        QStringLiteral("1280x720 横屏")};
    return presets;
}

const QStringList& PREVIEW_SIZES() {
    static const QStringList sizes = {QStringLiteral("560x400"), QStringLiteral("720x520"),
                                      QStringLiteral("820x620"), QStringLiteral("980x720")};
    return sizes;
}

void form_from_cfg(const StickerConfig& c, FormValues& f) {
    auto whole = [](std::int64_t v) { return QString::number(v); };
    auto flag = [](std::int64_t v) { return v != 0 ? QStringLiteral("1") : QStringLiteral("0"); };
    f.set_text(QStringLiteral("var_txt_dir"), c.txt_dir);
    f.set_text(QStringLiteral("var_out_dir"), c.out_dir);
    f.set_text(QStringLiteral("var_bg"), c.preview_bg);
    f.set_text(QStringLiteral("var_canvas_preset"), c.canvas_preset.isEmpty() ? CANVAS_PRESETS().front() : c.canvas_preset);
    f.set_text(QStringLiteral("var_w"), whole(c.canvas_w));
    f.set_text(QStringLiteral("var_h"), whole(c.canvas_h));
    f.set_text(QStringLiteral("var_draw_main"), flag(c.gen_main));
    f.set_text(QStringLiteral("var_draw_bottom"), flag(c.gen_bottom));
    f.set_text(QStringLiteral("var_use_txt_name"), flag(c.use_txt_filename_as_title));
    f.set_text(QStringLiteral("var_main_layout"), c.main_layout.isEmpty() ? QStringLiteral("竖排") : c.main_layout);
    f.set_text(QStringLiteral("var_left"), c.left_tag);
    f.set_text(QStringLiteral("var_seal"), c.seal_text);
    f.set_text(QStringLiteral("var_right"), c.right_tag);
    f.set_text(QStringLiteral("var_main_font"), c.main_font);
    f.set_text(QStringLiteral("var_main_size"), whole(c.main_size));
    f.set_text(QStringLiteral("var_small_font"), c.small_font);
    f.set_text(QStringLiteral("var_small_size"), whole(c.small_size));
    f.set_text(QStringLiteral("var_main_color"), c.main_color);
    f.set_text(QStringLiteral("var_main_stroke"), whole(c.main_stroke));
    f.set_text(QStringLiteral("var_main_stroke_color"), c.main_stroke_color);
    f.set_text(QStringLiteral("var_main_color_alpha"), whole(c.main_color_alpha));
    f.set_text(QStringLiteral("var_small_color"), c.small_color);
    f.set_text(QStringLiteral("var_bottom_stroke"), whole(c.bottom_stroke));
    f.set_text(QStringLiteral("var_bottom_stroke_color"), c.bottom_stroke_color);
    f.set_text(QStringLiteral("var_bottom_stroke_alpha"), whole(c.bottom_stroke_alpha));
    f.set_text(QStringLiteral("var_bottom_shadow"), flag(c.bottom_shadow));
    f.set_text(QStringLiteral("var_bottom_shadow_alpha"), whole(c.bottom_shadow_alpha));
    f.set_text(QStringLiteral("var_main_shadow"), flag(c.main_shadow));
    f.set_text(QStringLiteral("var_main_shadow_alpha"), whole(c.main_shadow_alpha));
    f.set_text(QStringLiteral("var_main_xr"), shortest_real_text(c.main_x_ratio));
    f.set_text(QStringLiteral("var_main_yr"), shortest_real_text(c.main_y_ratio));
    f.set_text(QStringLiteral("var_bottom_xr"), shortest_real_text(c.bottom_center_x_ratio));
    f.set_text(QStringLiteral("var_bottom_yr"), shortest_real_text(c.bottom_y_ratio));
    f.set_text(QStringLiteral("var_seal_w"), whole(c.seal_w));
    f.set_text(QStringLiteral("var_seal_h"), whole(c.seal_h));
    f.set_text(QStringLiteral("var_seal_r"), whole(c.seal_radius));
    f.set_text(QStringLiteral("var_variant"), whole(c.make_variant_copies));
    f.set_text(QStringLiteral("var_keep_base_png"), flag(c.keep_base_png));
    f.set_text(QStringLiteral("var_auto_open"), flag(c.auto_open_preview));
    f.set_text(QStringLiteral("var_main_auto_shrink"), flag(c.main_auto_shrink));
    f.set_text(QStringLiteral("var_bg_time"), shortest_real_text(c.preview_bg_time));
}

FormValues default_form_values() {
    FormValues f;
    form_from_cfg(StickerConfig{}, f);
    return f;
}

}  // namespace lt
