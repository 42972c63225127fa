/*
 * Clips rectangles and does the per-pixel arithmetic on masks, layers and images. The drawing
 * functions intersect source and target in canvas coordinates, then subtract each side's own
 * origin to get row pointers. Two rules blend into layers: write_covered moves a pixel toward a
 * colour and may lower its alpha, while over_pixel lays a source on top. A shadow stays a
 * one-channel mask, on which paint_shape and gaussian_blur work, until a composite function writes
 * it into a layer as black.
 */
#include "render/pixel_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace lt {

PixelRect PixelRect::intersected(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Rectangles that miss each other in x alone still have y0 < y1. Returning the zero rectangle
    // keeps callers that loop over y from forming pointers for rows with nothing in them.
    return r.empty() ? PixelRect{} : r;
}

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o.empty() ? PixelRect{} : o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::expanded(int by) const {
    // Without this, an empty rectangle would grow into a square of 2 × by pixels.
    if (empty()) return {};
    return {x0 - by, y0 - by, x1 + by, y1 + by};
}

Mask::Mask(const PixelRect& r) : rect(r.empty() ? PixelRect{} : r) {
    px.assign(static_cast<std::size_t>(rect.width()) * rect.height(), 0);
}

std::uint8_t Mask::at(int x, int y) const {
    if (x < rect.x0 || x >= rect.x1 || y < rect.y0 || y >= rect.y1) return 0;
    return row(y)[x - rect.x0];
}

Layer::Layer(const PixelRect& r) : rect(r.empty() ? PixelRect{} : r), pixels(rect.width(), rect.height()) {}

namespace {

// Coverage m of 255 replaces; below that, old and new are mixed with weights (255 - m) and m,
// colours weighted by their alphas. A pixel whose alpha rounds to zero is stored as all zero.
inline void write_covered(std::uint8_t* p, Rgba c, unsigned m) {
    if (m == 0) return;
    if (m == 255) {
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        return;
    }
    const unsigned inv = 255 - m;
    // For m = 128 on a transparent pixel and an opaque colour, old_w is 0 and new_w is 32640:
    // alpha becomes 128 and the colour is stored unchanged. On an opaque pixel the weights are
    // 32385 and 32640, which add up to 255 × 255, so alpha stays 255.
    const unsigned old_w = p[3] * inv;
    const unsigned new_w = c.a * m;
    const unsigned den = old_w + new_w;
    const unsigned a = (den + 127) / 255;
    // Holds for den up to 127, so it also keeps a den of 0 from reaching the divisions below.
    if (a == 0) {
        p[0] = p[1] = p[2] = p[3] = 0;
        return;
    }
    p[0] = static_cast<std::uint8_t>((p[0] * old_w + c.r * new_w + den / 2) / den);
    p[1] = static_cast<std::uint8_t>((p[1] * old_w + c.g * new_w + den / 2) / den);
    p[2] = static_cast<std::uint8_t>((p[2] * old_w + c.b * new_w + den / 2) / den);
    p[3] = static_cast<std::uint8_t>(a);
}

// Straight-alpha source-over of one pixel (sr, sg, sb, sa) onto p.
inline void over_pixel(std::uint8_t* p, unsigned sr, unsigned sg, unsigned sb, unsigned sa) {
    if (sa == 0) return;
    const unsigned da = p[3];
    // With nothing beneath, the source is copied exactly, with no rounding of its colour.
    if (sa == 255 || da == 0) {
        p[0] = static_cast<std::uint8_t>(sr), p[1] = static_cast<std::uint8_t>(sg);
        p[2] = static_cast<std::uint8_t>(sb), p[3] = static_cast<std::uint8_t>(sa);
        return;
    }
    const unsigned src_w = sa * 255;
    const unsigned dst_w = da * (255 - sa);
    // Here sa is at least 1, so den is at least 255 and can neither divide by zero nor round to
    // alpha 0. Example: black at alpha 128 over a channel of 200 at alpha 128 gives weights 32640
    // and 16256, so the channel becomes 66 and alpha 192.
    const unsigned den = src_w + dst_w;
    p[0] = static_cast<std::uint8_t>((sr * src_w + p[0] * dst_w + den / 2) / den);
    p[1] = static_cast<std::uint8_t>((sg * src_w + p[1] * dst_w + den / 2) / den);
    p[2] = static_cast<std::uint8_t>((sb * src_w + p[2] * dst_w + den / 2) / den);
    p[3] = static_cast<std::uint8_t>((den + 127) / 255);
}

// Kernel of the blur: exp(-k^2 / (2 sigma^2)) for sigma 2 and |k| <= BLUR_REACH, summing to 1.
const std::array<float, BLUR_REACH + 1>& blur_kernel() {
    static const auto kernel = [] {
        std::array<double, BLUR_REACH + 1> real{};
        double sum = 0;
        for (int k = 0; k <= BLUR_REACH; ++k) {
            real[k] = std::exp(-k * k / 8.0);
            // Each stored weight but the centre one serves both k and -k, so it counts twice in
            // the sum.
            sum += k == 0 ? real[k] : 2 * real[k];
        }
        std::array<float, BLUR_REACH + 1> w{};
        for (int k = 0; k <= BLUR_REACH; ++k) w[k] = static_cast<float>(real[k] / sum);
        return w;
    }();
    return kernel;
}

}  // namespace

void paint_shape(Layer& layer, const Mask& coverage, Rgba colour) {
    const PixelRect r = layer.rect.intersected(coverage.rect);
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint8_t* m = coverage.row(y) + (r.x0 - coverage.rect.x0);
        std::uint8_t* p = layer.pixels.row(y - layer.rect.y0) + 4 * (r.x0 - layer.rect.x0);
        const int n = r.x1 - r.x0;
        int i = 0;
        // Shapes are mostly runs of no coverage and of full coverage; take those eight at a time.
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, m + i, 8);
            if (word == 0) continue;
            if (word == ~std::uint64_t{0}) {
                // Copies the struct as it lies in memory, so Rgba must be four bytes in the order
                // r, g, b, a to agree with write_covered.
                for (int k = 0; k < 8; ++k) std::memcpy(p + 4 * (i + k), &colour, 4);
                continue;
            }
            for (int k = 0; k < 8; ++k) write_covered(p + 4 * (i + k), colour, m[i + k]);
        }
        for (; i < n; ++i) write_covered(p + 4 * i, colour, m[i]);
    }
}

void paint_colours(Layer& layer, const Mask& coverage, const std::uint8_t* rgba, int dx, int dy, std::uint8_t alpha) {
    const PixelRect r = layer.rect.intersected(coverage.rect.translated(dx, dy));
    const int w = coverage.rect.width();
    for (int y = r.y0; y < r.y1; ++y) {
        const int sy = y - dy;
        // Undoes the move to index the mask: with coverage starting at x 10, dx 5 and r starting
        // at x 18, the first value read is number 3 of the row. The colours use the same offset,
        // four bytes a pixel, and their fourth byte is ignored.
        const std::uint8_t* m = coverage.row(sy) + (r.x0 - dx - coverage.rect.x0);
        const std::uint8_t* c = rgba + (static_cast<std::size_t>(sy - coverage.rect.y0) * w + (r.x0 - dx - coverage.rect.x0)) * 4;
        std::uint8_t* p = layer.pixels.row(y - layer.rect.y0) + 4 * (r.x0 - layer.rect.x0);
        for (int x = r.x0; x < r.x1; ++x, ++m, c += 4, p += 4) write_covered(p, Rgba{c[0], c[1], c[2], alpha}, *m);
    }
}

void paint_shape(Mask& black_layer, const Mask& coverage, std::uint8_t alpha) {
    const PixelRect r = black_layer.rect.intersected(coverage.rect);
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint8_t* m = coverage.row(y) + (r.x0 - coverage.rect.x0);
        std::uint8_t* p = black_layer.row(y) + (r.x0 - black_layer.rect.x0);
        for (int x = r.x0; x < r.x1; ++x, ++m, ++p) {
            const unsigned c = *m;
            // With both colours black only alpha needs mixing, and it rounds as in write_covered:
            // alpha 200 at coverage 128 onto 100 gives 38427 / 255, stored as 150.
            if (c == 255) *p = alpha;
            else if (c != 0) *p = static_cast<std::uint8_t>((*p * (255 - c) + alpha * c + 127) / 255);
        }
    }
}

void gaussian_blur(Mask& mask) {
    const int w = mask.rect.width(), h = mask.rect.height();
    if (w == 0 || h == 0) return;
    const auto& kw = blur_kernel();
    constexpr int R = BLUR_REACH;
    constexpr int RING = 2 * R + 1;

    // The two passes run together, row by row: row y of the result needs the horizontal pass of
    // rows y - R to y + R only, which a ring of 2R + 1 rows of floats holds. Those stay in the
    // core's cache, and a shadow needs no float copy of itself (half a megabyte of fresh memory
    // for a title's). A row is overwritten only after the horizontal pass has read it.
    std::vector<float> ring(static_cast<std::size_t>(w) * RING);
    // Must be checked before a ring row is read: a row without ink writes nothing to its slot,
    // which may still hold the row 13 above it.
    std::vector<char> inked(static_cast<std::size_t>(h), 0);
    // The R floats at either end are never written and stay zero, which lets the taps run past the
    // row's edges without a bounds test.
    std::vector<float> padded(static_cast<std::size_t>(w) + 2 * R, 0.0f);
    // Row y + R takes the slot of row y - R - 1, the first one that row y no longer needs.
    auto ring_row = [&](int y) { return ring.data() + static_cast<std::size_t>(y % RING) * w; };
    // Horizontal pass of row y into the ring; a row without ink is only marked. The loops run
    // over whole rows, one kernel tap at a time, so they vectorise.
    auto horizontal = [&](int y) {
        const std::uint8_t* src = mask.px.data() + static_cast<std::size_t>(y) * w;
        if (std::all_of(src, src + w, [](std::uint8_t v) { return v == 0; })) return;
        inked[y] = 1;
        float* pad = padded.data() + R;
        for (int x = 0; x < w; ++x) pad[x] = src[x];
        float* dst = ring_row(y);
        for (int x = 0; x < w; ++x) dst[x] = kw[0] * pad[x];
        for (int k = 1; k <= R; ++k) {
            const float wk = kw[k];
            for (int x = 0; x < w; ++x) dst[x] += wk * (pad[x - k] + pad[x + k]);
        }
    };
    // Reads the first R rows ahead, so that the loop below has to add only row y + R before it
    // overwrites row y.
    for (int y = 0; y < std::min(R, h); ++y) horizontal(y);

    // Vertical pass; a row whose neighbourhood holds no ink stays empty.
    std::vector<float> acc(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        if (y + R < h) horizontal(y + R);
        std::uint8_t* out = mask.px.data() + static_cast<std::size_t>(y) * w;
        const int lo = std::max(0, y - R), hi = std::min(h - 1, y + R);
        if (std::none_of(inked.begin() + lo, inked.begin() + hi + 1, [](char c) { return c != 0; })) {
            std::fill(out, out + w, 0);
            continue;
        }
        if (inked[y]) {
            const float* centre = ring_row(y);
            for (int x = 0; x < w; ++x) acc[x] = kw[0] * centre[x];
        } else {
            std::fill(acc.begin(), acc.end(), 0.0f);
        }
        for (int k = 1; k <= R; ++k) {
            const float wk = kw[k];
            const float* up = y - k >= 0 && inked[y - k] ? ring_row(y - k) : nullptr;
            const float* down = y + k < h && inked[y + k] ? ring_row(y + k) : nullptr;
            if (up && down) {
                for (int x = 0; x < w; ++x) acc[x] += wk * (up[x] + down[x]);
            } else if (up || down) {
                // The other neighbour is blank or outside the mask and would add zero.
                const float* one = up ? up : down;
                for (int x = 0; x < w; ++x) acc[x] += wk * one[x];
            }
        }
        // Adding a half before the cast truncates rounds to nearest: 99.6 is stored as 100. The
        // cap keeps the value within a byte.
        for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>(std::min(acc[x] + 0.5f, 255.0f));
    }
}

void composite_over(Layer& dst, const Mask& black_layer) {
    const PixelRect r = dst.rect.intersected(black_layer.rect);
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint8_t* a = black_layer.row(y) + (r.x0 - black_layer.rect.x0);
        std::uint8_t* p = dst.pixels.row(y - dst.rect.y0) + 4 * (r.x0 - dst.rect.x0);
        for (int x = r.x0; x < r.x1; ++x, ++a, p += 4) over_pixel(p, 0, 0, 0, *a);
    }
}

void composite_over_empty(Layer& dst, const Mask& black_layer) {
    const PixelRect r = dst.rect.intersected(black_layer.rect);
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint8_t* a = black_layer.row(y) + (r.x0 - black_layer.rect.x0);
        std::uint8_t* p = dst.pixels.row(y - dst.rect.y0) + 4 * (r.x0 - dst.rect.x0);
        // Only alpha is written, so black depends on the colour bytes being zero already. Alpha is
        // replaced, not blended, so anything drawn here before would be lost.
        for (int x = 0; x < r.width(); ++x) p[4 * x + 3] = a[x];
    }
}

void composite_row_over(std::uint8_t* dst, const std::uint8_t* src, int n) {
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        std::uint64_t two;
        std::memcpy(&two, src + 4 * i, 8);
        // On a little-endian machine the constant selects bytes 3 and 7, the two alphas. If either
        // is non-zero both pixels go through over_pixel, which skips a transparent one itself.
        if ((two & 0xFF000000FF000000ull) == 0) continue;  // both source pixels transparent
        over_pixel(dst + 4 * i, src[4 * i], src[4 * i + 1], src[4 * i + 2], src[4 * i + 3]);
        over_pixel(dst + 4 * i + 4, src[4 * i + 4], src[4 * i + 5], src[4 * i + 6], src[4 * i + 7]);
    }
    // Takes the last pixel when n is odd.
    for (; i < n; ++i) over_pixel(dst + 4 * i, src[4 * i], src[4 * i + 1], src[4 * i + 2], src[4 * i + 3]);
}

void composite_over(Image& dst, const Layer& src) {
    const PixelRect r = src.rect.intersected({0, 0, dst.width(), dst.height()});
    for (int y = r.y0; y < r.y1; ++y)
        composite_row_over(dst.row(y) + 4 * r.x0, src.pixels.row(y - src.rect.y0) + 4 * (r.x0 - src.rect.x0), r.width());
}

void max_into(Mask& dst, const Mask& src, int dx, int dy) {
    // The target does not grow: whatever the move carries beyond dst.rect is dropped.
    const PixelRect r = src.rect.translated(dx, dy).intersected(dst.rect);
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint8_t* s = src.row(y - dy) + (r.x0 - dx - src.rect.x0);
        std::uint8_t* d = dst.row(y) + (r.x0 - dst.rect.x0);
        // Taking the larger value keeps overlaps from adding up: 200 and 100 give 200, and merging
        // the same shape twice at one place changes nothing.
        for (int x = 0; x < r.width(); ++x) d[x] = std::max(d[x], s[x]);
    }
}

}  // namespace lt
