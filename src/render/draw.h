#pragma once
// The two drawing primitives of an overlay. Each draws its element into a fresh transparent layer
// that covers the element's reach (ink, stroke, shadow offset and blur), clipped to the target,
// and composites that layer over the target; the result is the same as with a layer of the whole
// target's size, since everything beyond the reach stays transparent. The layer alone can be had
// too, for a caller that puts the layers together itself (a PNG written row by row).

#include "common/types.h"
#include "render/font.h"
#include "render/image.h"
#include "render/pixel_ops.h"
#include "render/text_layout.h"

#include <QString>

namespace lt {

// How a text is painted: its fill, a stroke widened around it, and a blurred black shadow.
struct TextStroke {
    constexpr TextStroke(int stroke_width = 0, Rgba stroke_colour = {0, 0, 0, 0})
        : width(stroke_width), colour(stroke_colour) {}
    int width;  // 0: no stroke
    Rgba colour;
};
struct TextShadow {
    constexpr TextShadow(bool shadow_on = false, Point shadow_offset = {2, 2}, int shadow_alpha = 140)
        : on(shadow_on), offset(shadow_offset), alpha(shadow_alpha) {}
    bool on;
    Point offset;
    int alpha;
};
struct TextPaint {
    constexpr TextPaint(Rgba fill_colour, TextStroke text_stroke = {}, TextShadow text_shadow = {})
        : fill(fill_colour), stroke(text_stroke), shadow(text_shadow) {}
    Rgba fill;
    TextStroke stroke;
    TextShadow shadow;
};

// How draw_text_with_shadow lays its text out (layout_text).
struct TextSetting {
    constexpr TextSetting(int line_spacing = 0, Align line_align = Align::Center, bool vertical = false)
        : spacing(line_spacing), align(line_align), vertical_forms(vertical) {}
    int spacing;
    Align align;
    bool vertical_forms;
};

// Draws the text at pos: with the shadow on, first a blurred black copy of the outlined text at
// pos + shadow offset with the shadow's alpha, then the text itself (stroke widened by the
// stroke's width in its colour, then the fill) over it, replacing the shadow where it covers
// it. An empty text leaves the image unchanged. Returns the rectangle of the image it
// composited into (empty when nothing), beyond which the image is unchanged.
PixelRect draw_text_with_shadow(Image& img, Point pos, const QString& text, const Font& font, const TextPaint& paint,
                                const TextSetting& setting = {});

// The same for a block laid out already (layout_text).
PixelRect draw_text_block(Image& img, Point pos, const TextBlock& block, const TextPaint& paint);
// The layer draw_text_block composites, for a canvas whose pixels are `canvas`; its rectangle is
// empty when the text draws nothing there.
Layer text_block_layer(const PixelRect& canvas, Point pos, const TextBlock& block, const TextPaint& paint);

// A seal: a w by h rounded rectangle in bg (corner pixels included, so it spans w + 1 by h + 1
// pixels) with its text in fg, one character per line when vertical.
struct SealPaint {
    int w = 70, h = 88;
    Rgba bg, fg;
    int radius = 12;
    bool vertical = true;
};

// Draws the seal centred on center, with the trimmed text, or "拾光" when that is blank,
// centred on it. Returns the rectangle it composited into.
PixelRect draw_seal(Image& img, Point center, const QString& text, const Font& font, const SealPaint& seal);

// The same with the seal's text laid out already (seal_text_lines, spacing 2, centred, vertical
// forms when vertical).
PixelRect draw_seal_block(Image& img, Point center, const TextBlock& block, const SealPaint& seal);
// The layer draw_seal_block composites; its rectangle is empty when the seal lies off the canvas.
Layer seal_block_layer(const PixelRect& canvas, Point center, const TextBlock& block, const SealPaint& seal);

// The seal's text as drawn: trimmed, "拾光" when blank, a line break between each two characters
// when vertical.
QString seal_text_lines(const QString& text, bool vertical);

}  // namespace lt
