#include "render/compose.h"

#include "common/parse.h"
#include "render/colour.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/text_layout.h"
#include "render/vertical_text.h"

#include <algorithm>
#include <cmath>

namespace lt {

namespace {

int int_value(const FormValues& f, const char* name, std::int64_t def, std::int64_t lo, std::int64_t hi) {
    return int_in(f.text(QString::fromLatin1(name)), def, lo, hi);
}

double ratio_value(const FormValues& f, const char* name, double def) {
    return real_in(f.text(QString::fromLatin1(name)), def, 0.0, 1.0);
}

QString trimmed_text(const FormValues& f, const char* name) { return trim_ws(f.text(QString::fromLatin1(name))); }

}  // namespace

ComposeParams compose_params_from_form(const FormValues& f) {
    ComposeParams p;
    p.w = int_value(f, "var_w", 1080, 200, 4000);
    p.h = int_value(f, "var_h", 1920, 200, 8000);
    p.draw_main = f.flag(QStringLiteral("var_draw_main"));
    p.draw_bottom = f.flag(QStringLiteral("var_draw_bottom"));
    p.main_center_x = trunc_int(p.w * ratio_value(f, "var_main_xr", 0.5));
    p.main_center_y = trunc_int(p.h * ratio_value(f, "var_main_yr", 0.35));
    p.bottom_cx = trunc_int(p.w * ratio_value(f, "var_bottom_xr", 0.5));
    p.bottom_cy = trunc_int(p.h * ratio_value(f, "var_bottom_yr", 0.6));

    p.main_font_path = trimmed_text(f, "var_main_font");
    p.small_font_path = trimmed_text(f, "var_small_font");
    p.main_size = int_value(f, "var_main_size", 160, 20, 600);
    p.small_size = int_value(f, "var_small_size", 36, 10, 200);
    // The seal's size follows the unclamped small size; the subtitle's the clamped one.
    const auto small_raw = static_cast<double>(safe_int(f.text(QStringLiteral("var_small_size")), 36));
    p.seal_font_size = static_cast<int>(clamp(std::trunc(small_raw * 0.78), 10.0, 180.0));
    p.sub_font_size = std::max(12, trunc_int(p.small_size * 0.82));

    p.main_fill = hex_to_rgba(f.text(QStringLiteral("var_main_color")), int_value(f, "var_main_color_alpha", 255, 0, 255));
    p.main_stroke_color = hex_to_rgba(f.text(QStringLiteral("var_main_stroke_color")), 200);
    p.small_fill = hex_to_rgba(f.text(QStringLiteral("var_small_color")), 255);
    p.bottom_stroke = int_value(f, "var_bottom_stroke", 2, 0, 10);
    const int bottom_stroke_alpha = int_value(f, "var_bottom_stroke_alpha", 255, 0, 255);
    p.bottom_stroke_color = hex_to_rgba(f.text(QStringLiteral("var_bottom_stroke_color")), bottom_stroke_alpha);
    p.bottom_shadow = f.flag(QStringLiteral("var_bottom_shadow"));
    p.bottom_shadow_alpha = int_value(f, "var_bottom_shadow_alpha", 120, 0, 255);
    p.main_stroke = int_value(f, "var_main_stroke", 2, 0, 10);
    p.main_shadow = f.flag(QStringLiteral("var_main_shadow"));
    p.main_shadow_alpha = int_value(f, "var_main_shadow_alpha", 140, 0, 255);
    p.horizontal = trimmed_text(f, "var_main_layout") == QStringLiteral("横排");

    p.left_tag = trimmed_text(f, "var_left");
    p.right_tag = trimmed_text(f, "var_right");
    p.seal_text = trimmed_text(f, "var_seal");
    if (p.seal_text.isEmpty()) p.seal_text = QStringLiteral("拾光");
    p.seal_w = int_value(f, "var_seal_w", 70, 20, 300);
    p.seal_h = int_value(f, "var_seal_h", 88, 20, 400);
    p.seal_r = int_value(f, "var_seal_r", 14, 0, 80);
    return p;
}

Overlay _compose_overlay(const ComposeParams& p, const QString& main_title, const QString& sub_title) {
    Overlay out{Image(p.w, p.h), {}};
    OverlayMeta& meta = out.meta;
    meta.canvas_w = p.w;
    meta.canvas_h = p.h;
    meta.main_center = {p.main_center_x, p.main_center_y};
    meta.bottom_center = {p.bottom_cx, p.bottom_cy};

    // All three fonts load before anything is drawn, so a bad font fails even a group that is off.
    const Font main_font = load_font(p.main_font_path, p.main_size);
    const Font small_font = load_font(p.small_font_path, p.small_size);
    const Font seal_font = load_font(p.small_font_path, p.seal_font_size);

    if (p.draw_main) {
        const QString text = p.horizontal ? trim_ws(main_title) : to_vertical(main_title);
        const int spacing = p.horizontal ? 6 : 8;
        const bool vertical = !p.horizontal;
        const TextBlock block = layout_text(main_font, text, spacing, Align::Center, vertical);
        const Box mb = measured_box(block);
        const int tw = mb.x1 - mb.x0, th = mb.y1 - mb.y0;
        const int x = trunc_int(p.main_center_x - tw / 2.0);
        const int y = trunc_int(p.main_center_y - th / 2.0);
        draw_text_with_shadow(out.image, {x, y}, text, main_font, p.main_fill, p.main_stroke, p.main_stroke_color,
                              p.main_shadow, {2, 2}, p.main_shadow_alpha, spacing, Align::Center, vertical);
        meta.main_box = Box{x, y, x + tw, y + th};

        if (!sub_title.isEmpty()) {
            const Font sub_font = load_font(p.small_font_path, p.sub_font_size);
            const QString sub = trim_ws(sub_title);
            const Box sb = bbox_multiline(sub, sub_font, 2);
            const int sw = sb.x1 - sb.x0;
            // Below the title's ink rather than its layout box, which the ink overhangs by its
            // measured top.
            const Point at{trunc_int(p.main_center_x - sw / 2.0), trunc_int(static_cast<double>(y) + mb.y0 + th + 14)};
            draw_text_with_shadow(out.image, at, sub, sub_font, {255, 255, 255, 220}, 0, {0, 0, 0, 0}, true, {1, 1},
                                  120, 2);
        }
    }

    if (p.draw_bottom) {
        const Box lb = bbox_multiline(p.left_tag, small_font, 2);
        const Box rb = bbox_multiline(p.right_tag, small_font, 2);
        const int wl = lb.x1 - lb.x0, hl = lb.y1 - lb.y0;
        const int wr = rb.x1 - rb.x0, hr = rb.y1 - rb.y0;
        constexpr int gap = 16;
        const double half_seal_w = p.seal_w / 2.0, half_seal_h = p.seal_h / 2.0;
        const int lx = trunc_int(p.bottom_cx - half_seal_w - gap - wl), ly = trunc_int(p.bottom_cy - hl / 2.0);
        const int rx = trunc_int(p.bottom_cx + half_seal_w + gap), ry = trunc_int(p.bottom_cy - hr / 2.0);

        draw_text_with_shadow(out.image, {lx, ly}, p.left_tag, small_font, p.small_fill, p.bottom_stroke,
                              p.bottom_stroke_color, p.bottom_shadow, {1, 1}, p.bottom_shadow_alpha, 2);
        draw_seal(out.image, {p.bottom_cx, p.bottom_cy}, p.seal_text, seal_font, p.seal_w, p.seal_h,
                  {220, 35, 35, 235}, {255, 255, 255, 245}, p.seal_r, true);
        draw_text_with_shadow(out.image, {rx, ry}, p.right_tag, small_font, p.small_fill, p.bottom_stroke,
                              p.bottom_stroke_color, p.bottom_shadow, {1, 1}, p.bottom_shadow_alpha, 2);

        const Box seal{trunc_int(p.bottom_cx - half_seal_w), trunc_int(p.bottom_cy - half_seal_h),
                       trunc_int(p.bottom_cx + half_seal_w), trunc_int(p.bottom_cy + half_seal_h)};
        meta.bottom_box = Box{std::min({lx, seal.x0, rx}), std::min({ly, seal.y0, ry}),
                              std::max({lx + wl, seal.x1, rx + wr}), std::max({ly + hl, seal.y1, ry + hr})};
    }
    return out;
}

Overlay _compose_overlay(const FormValues& form, const QString& main_title, const QString& sub_title) {
    return _compose_overlay(compose_params_from_form(form), main_title, sub_title);
}

}  // namespace lt
