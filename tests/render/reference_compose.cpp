/*
 * Draws a whole title overlay the plain way: each element gets a layer as large as the canvas, and
 * the layers are composited in turn onto one image. compose_full_canvas measures the texts, places
 * the main title, its subtitle and then the bottom bar, and leaves the drawing to two helpers. The
 * order of these calls decides what lies on top, and measuring must use the same spacing and
 * tracking as drawing, or the text ends up off centre.
 */
#include "reference_compose.h"

#include "common/parse.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/pixel_ops.h"
#include "render/shapes.h"
#include "render/text_layout.h"
#include "render/vertical_text.h"

#include <algorithm>

namespace lt::reference {

namespace {

PixelRect whole(const Image& img) { return {0, 0, img.width(), img.height()}; }

// Shadow, stroke, fill and colour glyphs go onto a fresh layer in that order, since a covered
// pixel takes the new colour instead of blending with the old one. The finished layer is
// composited once, so a semi-transparent fill mixes with the picture below and not with its own
// stroke.
void text_with_shadow(Image& img, Point pos, const QString& text, const Font& font, Rgba fill, int stroke,
                      Rgba stroke_fill, bool shadow, Point off, int shadow_alpha, int spacing, bool vertical,
                      int tracking = 0) {
    if (text.isEmpty()) return;
    const TextBlock block = layout_text(font, text, spacing, Align::Center, vertical, tracking);
    const PixelRect canvas = whole(img);
    Layer layer(canvas);
    if (shadow) {
        Mask shade(canvas);
        paint_shape(shade, block.coverage({pos.x + off.x, pos.y + off.y}, stroke, canvas),
                    static_cast<std::uint8_t>(shadow_alpha));
        // The mask ends at the canvas edge, so shadow pixels beyond it do not bleed back in.
        gaussian_blur(shade);
        composite_over(layer, shade);
    }
    if (stroke > 0) paint_shape(layer, block.coverage(pos, stroke, canvas), stroke_fill);
    if (stroke == 0 || fill != stroke_fill) paint_shape(layer, block.coverage(pos, 0, canvas, false), fill);
    block.paint_colour_glyphs(layer, pos, fill.a);
    composite_over(img, layer);
}

void seal(Image& img, Point c, const QString& text, const Font& font, int w, int h, Rgba bg, Rgba fg, int radius) {
    const int x0 = trunc_int(c.x - w / 2.0), y0 = trunc_int(c.y - h / 2.0);
    const QString lines = seal_text_lines(text, true);
    const Box b = bbox_multiline(lines, font, 2, true);
    const Point at{trunc_int(c.x - (b.x1 - b.x0) / 2.0), trunc_int(c.y - (b.y1 - b.y0) / 2.0)};
    const PixelRect canvas = whole(img);
    Layer layer(canvas);
    paint_shape(layer, rounded_rect_coverage(x0, y0, x0 + w, y0 + h, radius, canvas), bg);
    const TextBlock block = layout_text(font, lines, 2, Align::Center, true);
    paint_shape(layer, block.coverage(at, 0, canvas, false), fg);
    block.paint_colour_glyphs(layer, at, fg.a);
    composite_over(img, layer);
}

}  // namespace

Overlay compose_full_canvas(const ComposeParams& p, const QString& main_title, const QString& sub_title) {
    Overlay out{Image(p.w, p.h), {}, {}, {}, {}, {}, {}};
    out.meta.canvas_w = p.w;
    out.meta.canvas_h = p.h;
    out.meta.main_center = {p.main_center_x, p.main_center_y};
    out.meta.bottom_center = {p.bottom_cx, p.bottom_cy};
    const Font main_font = load_font(p.main_font_path, p.main_size);
    const Font small_font = load_font(p.small_font_path, p.small_size);
    const Font seal_font = load_font(p.small_font_path, p.seal_font_size);

    if (p.draw_main) {
        const QString text = p.horizontal ? trim_ws(main_title) : to_vertical(main_title);
        // main_spacing goes into the line spacing, on top of 8, when the text is vertical and into
        // the tracking when it is horizontal. A value of 60 gives spacing 68 and tracking 0, or 6
        // and 60.
        const int spacing = p.horizontal ? 6 : 8 + p.main_spacing;
        const int tracking = p.horizontal ? p.main_spacing : 0;
        const Box b = measured_box(layout_text(main_font, text, spacing, Align::Center, !p.horizontal, tracking));
        const int tw = b.x1 - b.x0, th = b.y1 - b.y0;
        const int x = trunc_int(p.main_center_x - tw / 2.0), y = trunc_int(p.main_center_y - th / 2.0);
        text_with_shadow(out.image, {x, y}, text, main_font, p.main_fill, p.main_stroke, p.main_stroke_color,
                         p.main_shadow, {2, 2}, p.main_shadow_alpha, spacing, !p.horizontal, tracking);
        out.meta.main_box = Box{x, y, x + tw, y + th};
        const PixelRect ink = layout_text(main_font, text, spacing, Align::Center, !p.horizontal, tracking).ink(p.main_stroke);
        // The ink box counts from the text's own origin, so x and y move it onto the canvas. Text
        // without ink leaves main_ink at its initial value.
        if (!ink.empty()) out.meta.main_ink = Box{x + ink.x0, y + ink.y0, x + ink.x1, y + ink.y1};
        if (!sub_title.isEmpty()) {
            const Font sub_font = load_font(p.small_font_path, p.sub_font_size);
            const QString sub = trim_ws(sub_title);
            const Box sb = bbox_multiline(sub, sub_font, 2);
            // th is b.y1 - b.y0, so the sum comes to y + b.y1 + 14, which is 14 pixels below the
            // lower edge of the measured title.
            text_with_shadow(out.image, {trunc_int(p.main_center_x - (sb.x1 - sb.x0) / 2.0), y + b.y0 + th + 14}, sub,
                             sub_font, {255, 255, 255, 220}, 0, {0, 0, 0, 0}, true, {1, 1}, 120, 2, false);
        }
    }
    if (p.draw_bottom) {
        const Box lb = bbox_multiline(p.left_tag, small_font, 2), rb = bbox_multiline(p.right_tag, small_font, 2);
        // The left tag ends 16 pixels before the seal: with a centre of 540, a seal 80 wide and a
        // tag 100 wide, it runs from 384 to 484 and the seal starts at 500.
        const int lx = trunc_int(p.bottom_cx - p.seal_w / 2.0 - 16 - (lb.x1 - lb.x0));
        const int ly = trunc_int(p.bottom_cy - (lb.y1 - lb.y0) / 2.0);
        const int rx = trunc_int(p.bottom_cx + p.seal_w / 2.0 + 16);
        const int ry = trunc_int(p.bottom_cy - (rb.y1 - rb.y0) / 2.0);
        text_with_shadow(out.image, {lx, ly}, p.left_tag, small_font, p.small_fill, p.bottom_stroke,
                         p.bottom_stroke_color, p.bottom_shadow, {1, 1}, p.bottom_shadow_alpha, 2, false);
        seal(out.image, {p.bottom_cx, p.bottom_cy}, p.seal_text, seal_font, p.seal_w, p.seal_h, p.seal_fill,
             {255, 255, 255, 245}, p.seal_r);
        text_with_shadow(out.image, {rx, ry}, p.right_tag, small_font, p.small_fill, p.bottom_stroke,
                         p.bottom_stroke_color, p.bottom_shadow, {1, 1}, p.bottom_shadow_alpha, 2, false);
        // The box joins both tags and the seal by their measured sizes, without stroke or shadow.
        // A tag may be taller than the seal, hence the minima and maxima.
        out.meta.bottom_box = Box{
            std::min({lx, trunc_int(p.bottom_cx - p.seal_w / 2.0), rx}),
            std::min({ly, trunc_int(p.bottom_cy - p.seal_h / 2.0), ry}),
            std::max({lx + lb.x1 - lb.x0, trunc_int(p.bottom_cx + p.seal_w / 2.0), rx + rb.x1 - rb.x0}),
            std::max({ly + lb.y1 - lb.y0, trunc_int(p.bottom_cy + p.seal_h / 2.0), ry + rb.y1 - rb.y0})};
    }
    return out;
}

}  // namespace lt::reference
