#pragma once
// The two drawing primitives of an overlay. Each draws its element into a fresh transparent layer
// that covers the element's reach (ink, stroke, shadow offset and blur), clipped to the target,
// and composites that layer over the target; the result is the same as with a layer of the whole
// target's size, since everything beyond the reach stays transparent.

#include "common/types.h"
#include "render/font.h"
#include "render/image.h"
#include "render/pixel_ops.h"
#include "render/text_layout.h"

#include <QString>

namespace lt {

// Draws the text block at pos: with shadow on, first a blurred black copy of the outlined text at
// pos + shadow_offset with shadow_alpha, then the text itself (stroke widened by stroke_width in
// stroke_fill, then the fill) over it, replacing the shadow where it covers it. An empty text
// leaves the image unchanged. Returns the rectangle of the image it composited into (empty when
// nothing), beyond which the image is unchanged.
PixelRect draw_text_with_shadow(Image& img, Point pos, const QString& text, const Font& font, Rgba fill_rgba,
                                int stroke_width = 0, Rgba stroke_fill = {0, 0, 0, 0}, bool shadow = false,
                                Point shadow_offset = {2, 2}, int shadow_alpha = 140, int spacing = 0,
                                Align align = Align::Center, bool vertical_forms = false);

// The same for a block laid out already (layout_text).
PixelRect draw_text_block(Image& img, Point pos, const TextBlock& block, Rgba fill_rgba, int stroke_width = 0,
                          Rgba stroke_fill = {0, 0, 0, 0}, bool shadow = false, Point shadow_offset = {2, 2},
                          int shadow_alpha = 140);

// Draws the seal centred on center: a w by h rounded rectangle in bg (corner pixels included, so
// it spans w + 1 by h + 1 pixels) with the trimmed text, or "拾光" when that is blank, centred on
// it in fg, one character per line when vertical. Returns the rectangle it composited into.
PixelRect draw_seal(Image& img, Point center, const QString& text, const Font& font, int w, int h, Rgba bg, Rgba fg,
                    int radius = 12, bool vertical = true);

// The same with the seal's text laid out already (seal_text_lines, spacing 2, centred, vertical
// forms when vertical).
PixelRect draw_seal_block(Image& img, Point center, const TextBlock& block, int w, int h, Rgba bg, Rgba fg,
                          int radius);

// The seal's text as drawn: trimmed, "拾光" when blank, a line break between each two characters
// when vertical.
QString seal_text_lines(const QString& text, bool vertical);

}  // namespace lt
