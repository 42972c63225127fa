/*
 * Paints a text block or a seal as a layer of its own and composites that layer over an image. The
 * drawing calls lay out the text if needed, take the image's full size as the canvas and hand the
 * layer to one shared compositing step. The layer builders touch no image: they work out the
 * reach, clip it to the canvas, return an empty layer if nothing is left, and otherwise paint from
 * back to front.
 */
#include "render/draw.h"

#include "common/parse.h"
#include "render/pixel_ops.h"
#include "render/shapes.h"
#include "render/vertical_text.h"

#include <algorithm>

namespace lt {

PixelRect draw_text_with_shadow(Image& img, Point pos, const QString& text, const Font& font, const TextPaint& paint,
                                const TextSetting& setting) {
    if (text.isEmpty()) return {};
    return draw_text_block(img, pos, layout_text(font, text, setting.spacing, setting.align, setting.vertical_forms),
                           paint);
}

namespace {

// Composites an element's layer onto the image; the rectangle it covered, empty when nothing.
PixelRect composite_element(Image& img, const Layer& layer) {
    if (layer.rect.empty()) return {};
    composite_over(img, layer);
    return layer.rect;
}

}  // namespace

PixelRect draw_text_block(Image& img, Point pos, const TextBlock& block, const TextPaint& paint) {
    return composite_element(img, text_block_layer({0, 0, img.width(), img.height()}, pos, block, paint));
}

Layer text_block_layer(const PixelRect& canvas, Point pos, const TextBlock& block, const TextPaint& paint) {
    // A negative width counts as no stroke, so the tests below need only tell zero from positive.
    const int stroke = std::max(0, paint.stroke.width);
    const Rgba fill_rgba = paint.fill, stroke_fill = paint.stroke.colour;
    const bool shadow = paint.shadow.on;
    const Point shadow_offset = paint.shadow.offset;
    const int shadow_alpha = paint.shadow.alpha;

    PixelRect reach = block.ink(stroke).translated(pos.x, pos.y).intersected(canvas);
    Mask shadow_layer;
    if (shadow) {
        // Fill and stroke of the shadow share one colour, so its shape is the widened text alone.
        const Point at{pos.x + shadow_offset.x, pos.y + shadow_offset.y};
        // The blur's margin is added before clipping; without it the soft edge would be cut off at
        // the ink's bounds.
        shadow_layer = Mask(block.ink(stroke).translated(at.x, at.y).expanded(BLUR_REACH).intersected(canvas));
        // The clamp must come before the narrowing: an alpha of 300 becomes 255, where a bare cast
        // would wrap it to 44.
        paint_shape(shadow_layer, block.coverage(at, stroke, shadow_layer.rect),
                    static_cast<std::uint8_t>(std::clamp(shadow_alpha, 0, 255)));
        gaussian_blur(shadow_layer);
        reach = reach.united(shadow_layer.rect);
    }
    if (reach.empty()) return Layer(PixelRect{});

    Layer layer(reach);
    if (shadow) composite_over_empty(layer, shadow_layer);
    if (stroke > 0) paint_shape(layer, block.coverage(pos, stroke, reach), stroke_fill);
    // With a stroke of the same colour, the widened shape already covers the letters, so a second
    // pass is skipped.
    if (stroke == 0 || fill_rgba != stroke_fill) paint_shape(layer, block.coverage(pos, 0, reach, false), fill_rgba);
    // Colour glyphs keep their own colours, at the fill's alpha.
    block.paint_colour_glyphs(layer, pos, fill_rgba.a);
    return layer;
}

QString seal_text_lines(const QString& text, bool vertical) {
    QString t = trim_ws(text);
    if (t.isEmpty()) t = QStringLiteral("拾光");
    if (!vertical) return t;
    // Splitting by grapheme cluster keeps a surrogate pair or a combining mark on one line with
    // its base.
    return grapheme_clusters(t).join(QLatin1Char('\n'));
}

PixelRect draw_seal(Image& img, Point center, const QString& text, const Font& font, const SealPaint& seal) {
    return draw_seal_block(
        img, center, layout_text(font, seal_text_lines(text, seal.vertical), 2, Align::Center, seal.vertical), seal);
}

PixelRect draw_seal_block(Image& img, Point center, const TextBlock& block, const SealPaint& seal) {
    return composite_element(img, seal_block_layer({0, 0, img.width(), img.height()}, center, block, seal));
}

Layer seal_block_layer(const PixelRect& canvas, Point center, const TextBlock& block, const SealPaint& seal) {
    const int w = seal.w, h = seal.h, radius = seal.radius;
    const Rgba bg = seal.bg, fg = seal.fg;
    const int x0 = trunc_int(center.x - w / 2.0), y0 = trunc_int(center.y - h / 2.0);
    const int x1 = x0 + w, y1 = y0 + h;
    const Box box = measured_box(block);
    const Point at{trunc_int(center.x - (box.x1 - box.x0) / 2.0), trunc_int(center.y - (box.y1 - box.y0) / 2.0)};

    // Right and bottom edges are exclusive here: a centre x of 100 and w of 70 give x0 = 65 and x1
    // = 135, and column 135 is painted too, so the plate ends at 136.
    const PixelRect plate{x0, y0, x1 + 1, y1 + 1};
    // Text larger than the plate widens the reach, so it spills past the edge instead of being cut
    // there.
    const PixelRect reach = plate.united(block.ink(0).translated(at.x, at.y)).intersected(canvas);
    if (reach.empty()) return Layer(PixelRect{});
    Layer layer(reach);
    paint_shape(layer, rounded_rect_coverage(x0, y0, x1, y1, radius, reach), bg);
    paint_shape(layer, block.coverage(at, 0, reach, false), fg);
    block.paint_colour_glyphs(layer, at, fg.a);
    return layer;
}

}  // namespace lt
