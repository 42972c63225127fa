#pragma once
// Straight-alpha pixel arithmetic, kept in one place: the rule by which a shape writes its colour
// into a layer, "over" compositing of a layer onto what lies beneath, and the shadow blur.
// Layers and masks cover a rectangle of the canvas, so an element only pays for its own reach.

#include "common/types.h"
#include "render/image.h"

#include <cstdint>
#include <vector>

namespace lt {

// Half-open rectangle of pixels, [x0, x1) by [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return empty() ? 0 : x1 - x0; }
    int height() const { return empty() ? 0 : y1 - y0; }
    PixelRect intersected(const PixelRect& o) const;
    // The smallest rectangle holding both; an empty side does not count.
    PixelRect united(const PixelRect& o) const;
    PixelRect expanded(int by) const;
    PixelRect translated(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// One 8-bit channel over a rectangle: the coverage of a shape, or the alpha of a black layer.
struct Mask {
    PixelRect rect;
    std::vector<std::uint8_t> px;  // row-major, rect.width() per row

    Mask() = default;
    explicit Mask(const PixelRect& r);  // all zero

    // The first value of canvas row y (which lies inside the rectangle), at column rect.x0.
    std::uint8_t* row(int y) { return px.data() + static_cast<std::size_t>(y - rect.y0) * rect.width(); }
    const std::uint8_t* row(int y) const { return px.data() + static_cast<std::size_t>(y - rect.y0) * rect.width(); }
    // The value at a point, zero outside the rectangle.
    std::uint8_t at(int x, int y) const;
};

// An RGBA layer (straight alpha) over a rectangle of the canvas.
struct Layer {
    PixelRect rect;
    Image pixels;

    explicit Layer(const PixelRect& r);  // fully transparent
};

// The pixel rule: the shape writes its colour into every pixel it covers. Full coverage replaces
// the pixel exactly; partial coverage blends the old pixel toward the colour in proportion,
// weighting colours by their alpha so edges take no dark fringe.
void paint_shape(Layer& layer, const Mask& coverage, Rgba colour);
// The same rule with a colour per pixel: coverage moved by (dx, dy), and for each of its pixels
// the straight RGB at the same place in rgb (4 bytes a pixel, coverage.rect.width() a row) at
// the given alpha. Colour glyphs are drawn so.
void paint_colours(Layer& layer, const Mask& coverage, const std::uint8_t* rgba, int dx, int dy, std::uint8_t alpha);
// The same rule on a layer that holds only black at varying alpha (the shadow layer).
void paint_shape(Mask& black_layer, const Mask& coverage, std::uint8_t alpha);

// How far the shadow blur carries ink, in pixels.
inline constexpr int BLUR_REACH = 6;
// Separable Gaussian blur with standard deviation 2 pixels; beyond the rectangle counts as
// transparent, so a rectangle that holds the ink plus BLUR_REACH all round blurs exactly as the
// whole canvas would.
void gaussian_blur(Mask& alpha);

// Straight-alpha "over": a black layer of varying alpha onto a layer, and a layer onto the
// canvas image (whose origin is the canvas origin). Parts outside the target are clipped.
void composite_over(Layer& dst, const Mask& black_layer);
// The same onto a layer that is still fully transparent, where "over" only writes black at the
// mask's alpha: a loop the compiler can vectorise.
void composite_over_empty(Layer& dst, const Mask& black_layer);
void composite_over(Image& dst, const Layer& src);
// The same for one row: n straight-alpha pixels of src over n pixels of dst.
void composite_row_over(std::uint8_t* dst, const std::uint8_t* src, int n);

// Union of shapes: each value of dst becomes the larger of itself and src moved by (dx, dy).
void max_into(Mask& dst, const Mask& src, int dx, int dy);

}  // namespace lt
