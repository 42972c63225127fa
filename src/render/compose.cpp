#include "render/compose.h"

#include "common/parse.h"
#include "render/colour.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/text_layout.h"
#include "render/vertical_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstring>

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
    p.fit_main = f.flag(QStringLiteral("var_main_auto_shrink"));
    return p;
}

namespace {

// The main title and its subtitle laid out for one main font: the blocks, where they stand, and
// the canvas pixels their ink (the title's with its stroke) covers.
struct MainGroup {
    TextBlock block;
    Point at;
    int tw = 0, th = 0;
    TextBlock sub_block;
    Point sub_at;
    PixelRect ink;
};

MainGroup layout_main_group(const ComposeParams& p, const Font& main_font, const QString& main_title,
                            const QString& sub, const Font* sub_font) {
    MainGroup g;
    const QString text = p.horizontal ? trim_ws(main_title) : to_vertical(main_title);
    const int spacing = p.horizontal ? 6 : 8;
    g.block = layout_text(main_font, text, spacing, Align::Center, !p.horizontal);
    const Box mb = measured_box(g.block);
    g.tw = mb.x1 - mb.x0, g.th = mb.y1 - mb.y0;
    g.at = {trunc_int(p.main_center_x - g.tw / 2.0), trunc_int(p.main_center_y - g.th / 2.0)};
    g.ink = g.block.ink(p.main_stroke).translated(g.at.x, g.at.y);
    if (sub_font) {
        g.sub_block = layout_text(*sub_font, sub, 2);
        const Box sb = measured_box(g.sub_block);
        const int sw = sb.x1 - sb.x0;
        // Below the title's ink rather than its layout box, which the ink overhangs by its
        // measured top.
        g.sub_at = {trunc_int(p.main_center_x - sw / 2.0), trunc_int(static_cast<double>(g.at.y) + mb.y0 + g.th + 14)};
        g.ink = g.ink.united(g.sub_block.ink(0).translated(g.sub_at.x, g.sub_at.y));
    }
    return g;
}

PixelRect as_rect(const Box& b) { return {b.x0, b.y0, b.x1, b.y1}; }

bool leaves_canvas(const PixelRect& ink, int w, int h) {
    return !ink.empty() && (ink.x0 < 0 || ink.y0 < 0 || ink.x1 > w || ink.y1 > h);
}

bool overlaps(const PixelRect& ink, const std::optional<Box>& bar) {
    return bar && !ink.intersected(as_rect(*bar)).empty();
}

void add_uncovered(QString& all, const TextBlock& block) {
    for (char32_t c : block.uncovered().toStdU32String()) {
        const QString ch = QString::fromUcs4(&c, 1);
        if (!all.contains(ch)) all += ch;
    }
}

}  // namespace

QStringList ComposeNotes::texts() const {
    QStringList out;
    if (!uncovered.isEmpty()) {
        QStringList chars;
        for (char32_t c : uncovered.toStdU32String()) chars << QString::fromUcs4(&c, 1);
        out << QStringLiteral("没有字体包含这些字符，画成了方框：%1").arg(chars.join(QLatin1Char(' ')));
    }
    if (fitted_main_size > 0) out << QStringLiteral("主标题自动缩小为 %1 像素").arg(fitted_main_size);
    if (main_off_canvas) out << QStringLiteral("主标题超出画布");
    if (main_over_bar) out << QStringLiteral("主标题与底部条重叠");
    return out;
}

Overlay _compose_overlay(const ComposeParams& p, const QString& main_title, const QString& sub_title) {
    return _compose_overlay(p, main_title, sub_title, Overlay{});
}

Overlay _compose_overlay(const ComposeParams& p, const QString& main_title, const QString& sub_title, Overlay&& spent) {
    Overlay out{std::move(spent.image), {}, {}, {}, {}};
    // A canvas moved out before keeps its size but not its pixels: the byte count tells.
    const std::size_t canvas_bytes = static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h) * 4;
    if (out.image.width() == p.w && out.image.height() == p.h && out.image.byte_size() == canvas_bytes) {
        for (const PixelRect& r : {spent.main_reach, spent.bottom_reach}) {
            if (r.empty()) continue;
            const std::size_t from = static_cast<std::size_t>(r.x0) * 4;
            const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
            for (int y = r.y0; y < r.y1; ++y) std::memset(out.image.row(y) + from, 0, bytes);
        }
    } else {
        out.image = Image(p.w, p.h);
    }
    OverlayMeta& meta = out.meta;
    ComposeNotes& notes = out.notes;
    meta.canvas_w = p.w;
    meta.canvas_h = p.h;
    meta.main_center = {p.main_center_x, p.main_center_y};
    meta.bottom_center = {p.bottom_cx, p.bottom_cy};

    // All three fonts load before anything is drawn, so a bad font fails even a group that is off.
    const Font main_font = load_font(p.main_font_path, p.main_size);
    const Font small_font = load_font(p.small_font_path, p.small_size);
    const Font seal_font = load_font(p.small_font_path, p.seal_font_size);

    // The bottom bar is laid out first: the main title is checked against its box. It is drawn
    // after the main title all the same.
    constexpr int gap = 16;
    const double half_seal_w = p.seal_w / 2.0, half_seal_h = p.seal_h / 2.0;
    TextBlock left, right, seal;
    Point left_at, right_at;
    if (p.draw_bottom) {
        left = layout_text(small_font, p.left_tag, 2);
        right = layout_text(small_font, p.right_tag, 2);
        seal = layout_text(seal_font, seal_text_lines(p.seal_text, true), 2, Align::Center, true);
        const Box lb = measured_box(left), rb = measured_box(right);
        const int wl = lb.x1 - lb.x0, hl = lb.y1 - lb.y0;
        const int wr = rb.x1 - rb.x0, hr = rb.y1 - rb.y0;
        left_at = {trunc_int(p.bottom_cx - half_seal_w - gap - wl), trunc_int(p.bottom_cy - hl / 2.0)};
        right_at = {trunc_int(p.bottom_cx + half_seal_w + gap), trunc_int(p.bottom_cy - hr / 2.0)};
        const Box sealbox{trunc_int(p.bottom_cx - half_seal_w), trunc_int(p.bottom_cy - half_seal_h),
                          trunc_int(p.bottom_cx + half_seal_w), trunc_int(p.bottom_cy + half_seal_h)};
        meta.bottom_box = Box{std::min({left_at.x, sealbox.x0, right_at.x}), std::min({left_at.y, sealbox.y0, right_at.y}),
                              std::max({left_at.x + wl, sealbox.x1, right_at.x + wr}),
                              std::max({left_at.y + hl, sealbox.y1, right_at.y + hr})};
    }

    if (p.draw_main) {
        std::optional<Font> sub_font;
        QString sub;
        if (!sub_title.isEmpty()) {
            sub_font = load_font(p.small_font_path, p.sub_font_size);
            sub = trim_ws(sub_title);
        }
        const Font* sub_ptr = sub_font ? &*sub_font : nullptr;
        MainGroup g = layout_main_group(p, main_font, main_title, sub, sub_ptr);
        auto fits = [&](const MainGroup& m) { return !leaves_canvas(m.ink, p.w, p.h) && !overlaps(m.ink, meta.bottom_box); };
        if (p.fit_main && !fits(g) && main_font.pixel_size() == p.main_size) {
            // The largest whole size from the minimum up that fits; the minimum when none does.
            int lo = MIN_FITTED_MAIN_SIZE, hi = p.main_size - 1;
            std::optional<MainGroup> best;
            int best_size = 0;
            while (lo <= hi) {
                const int mid = lo + (hi - lo) / 2;
                MainGroup m = layout_main_group(p, load_font(p.main_font_path, mid), main_title, sub, sub_ptr);
                if (fits(m)) {
                    best = std::move(m), best_size = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            if (!best && p.main_size > MIN_FITTED_MAIN_SIZE) {
                best = layout_main_group(p, load_font(p.main_font_path, MIN_FITTED_MAIN_SIZE), main_title, sub, sub_ptr);
                best_size = MIN_FITTED_MAIN_SIZE;
            }
            if (best) {
                g = std::move(*best);
                notes.fitted_main_size = best_size;
            }
        }
        out.main_reach = draw_text_block(out.image, g.at, g.block, p.main_fill, p.main_stroke, p.main_stroke_color,
                                         p.main_shadow, {2, 2}, p.main_shadow_alpha);
        meta.main_box = Box{g.at.x, g.at.y, g.at.x + g.tw, g.at.y + g.th};
        if (const PixelRect ink = g.block.ink(p.main_stroke).translated(g.at.x, g.at.y); !ink.empty())
            meta.main_ink = Box{ink.x0, ink.y0, ink.x1, ink.y1};
        if (sub_font) {
            const PixelRect sub_reach = draw_text_block(out.image, g.sub_at, g.sub_block, {255, 255, 255, 220}, 0,
                                                        {0, 0, 0, 0}, true, {1, 1}, 120);
            out.main_reach = out.main_reach.united(sub_reach);
        }
        notes.main_off_canvas = leaves_canvas(g.ink, p.w, p.h);
        notes.main_over_bar = overlaps(g.ink, meta.bottom_box);
        add_uncovered(notes.uncovered, g.block);
        add_uncovered(notes.uncovered, g.sub_block);
    }

    if (p.draw_bottom) {
        PixelRect& reach = out.bottom_reach;
        reach = draw_text_block(out.image, left_at, left, p.small_fill, p.bottom_stroke, p.bottom_stroke_color,
                                p.bottom_shadow, {1, 1}, p.bottom_shadow_alpha);
        reach = reach.united(draw_seal_block(out.image, {p.bottom_cx, p.bottom_cy}, seal, p.seal_w, p.seal_h,
                                             {220, 35, 35, 235}, {255, 255, 255, 245}, p.seal_r));
        reach = reach.united(draw_text_block(out.image, right_at, right, p.small_fill, p.bottom_stroke,
                                             p.bottom_stroke_color, p.bottom_shadow, {1, 1}, p.bottom_shadow_alpha));
        add_uncovered(notes.uncovered, left);
        add_uncovered(notes.uncovered, seal);
        add_uncovered(notes.uncovered, right);
    }
    return out;
}

Overlay _compose_overlay(const FormValues& form, const QString& main_title, const QString& sub_title) {
    return _compose_overlay(compose_params_from_form(form), main_title, sub_title);
}

}  // namespace lt
