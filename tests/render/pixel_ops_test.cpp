/*
 * Pins the pixel arithmetic of the drawing code: painting a shape through a coverage mask,
 * straight-alpha source-over, and the Gaussian blur. Layers and masks carry a rectangle in canvas
 * coordinates, and the helpers turn such a position into an offset in the buffer. Tables of
 * expected pixels check the blending rules, while pseudo-random masks with fixed seeds check that
 * two routes to the same result agree.
 */
#include "render/pixel_ops.h"

#include <gtest/gtest.h>

using namespace lt;

namespace {

// x and y are canvas coordinates and must lie inside l.rect: for a layer starting at (3, 4), pixel
// (4, 5) is at byte 4 of buffer row 1.
Rgba pixel(const Layer& l, int x, int y) {
    const std::uint8_t* p = l.pixels.row(y - l.rect.y0) + 4 * (x - l.rect.x0);
    return {p[0], p[1], p[2], p[3]};
}
void set_pixel(Layer& l, int x, int y, Rgba c) {
    std::uint8_t* p = l.pixels.row(y - l.rect.y0) + 4 * (x - l.rect.x0);
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}
Mask single(int x, int y, std::uint8_t v) {
    Mask m(PixelRect{x, y, x + 1, y + 1});
    m.px[0] = v;
    return m;
}

}  // namespace

TEST(PixelRule, ACoveredPixelTakesTheShapeColourExactly) {
    struct Case { Rgba before; std::uint8_t coverage; Rgba colour; Rgba after; };
    const Case cases[] = {
        {{0, 0, 0, 0}, 255, {10, 200, 30, 128}, {10, 200, 30, 128}},      // semi-transparent kept exactly
        {{255, 255, 255, 255}, 255, {0, 0, 0, 1}, {0, 0, 0, 1}},           // replaces, no "over"
        {{9, 9, 9, 200}, 0, {255, 0, 0, 255}, {9, 9, 9, 200}},             // uncovered: unchanged
        {{0, 0, 0, 0}, 128, {200, 100, 50, 255}, {200, 100, 50, 128}},     // edge over nothing: no dark fringe
        {{0, 0, 255, 255}, 51, {255, 0, 0, 255}, {51, 0, 204, 255}},       // edge over opaque: mixed by coverage
        {{0, 0, 0, 0}, 1, {255, 255, 255, 100}, {0, 0, 0, 0}},             // rounds to nothing: all zero
    };
    // Coverage 51 is a fifth of 255, so red over opaque blue gives 51 red and 204 blue. Coverage 1
    // of alpha 100 is about 0.4, which rounds to 0, and the colour must then be cleared as well.
    for (const Case& c : cases) {
        Layer l(PixelRect{3, 4, 5, 6});
        set_pixel(l, 4, 5, c.before);
        paint_shape(l, single(4, 5, c.coverage), c.colour);
        EXPECT_EQ(pixel(l, 4, 5), c.after) << int(c.coverage);
    }
}

TEST(Over, StraightAlphaSourceOver) {
    struct Case { Rgba dst; Rgba src; Rgba want; };
    const Case cases[] = {
        {{1, 2, 3, 4}, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, {9, 8, 7, 255}, {9, 8, 7, 255}},
        {{0, 0, 0, 0}, {9, 8, 7, 100}, {9, 8, 7, 100}},
        {{0, 0, 0, 255}, {255, 255, 255, 128}, {128, 128, 128, 255}},
        {{255, 0, 0, 128}, {0, 0, 255, 128}, {85, 0, 170, 192}},
    };
    // In the last case the alpha is 128 + 128 * 127 / 255, about 191.75 and rounded to 192. Red is
    // weighted by the 63.75 left of its own alpha: 255 * 63.75 / 191.75 = 85.
    for (const Case& c : cases) {
        Image dst(2, 2);
        std::uint8_t* d = dst.row(1) + 4;
        d[0] = c.dst.r, d[1] = c.dst.g, d[2] = c.dst.b, d[3] = c.dst.a;
        Layer src(PixelRect{1, 1, 3, 3});  // partly outside the target: clipped
        set_pixel(src, 1, 1, c.src);
        set_pixel(src, 2, 2, {50, 50, 50, 255});
        composite_over(dst, src);
        const std::uint8_t* p = dst.row(1) + 4;
        EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), c.want);
    }
}

// A shadow put into a fresh layer is exactly "over" onto it, also where the two only overlap.
TEST(CompositeOverEmpty, IsOverOntoATransparentLayer) {
    Mask shadow(PixelRect{-3, 2, 40, 30});
    std::uint32_t seed = 3;
    for (auto& v : shadow.px) v = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    // The shadow hangs over the left, right and bottom edges of the layer and leaves its top two
    // rows free, so clipping and untouched rows are compared along with the blend.
    Layer over(PixelRect{0, 0, 37, 25}), empty(PixelRect{0, 0, 37, 25});
    composite_over(over, shadow);
    composite_over_empty(empty, shadow);
    EXPECT_EQ(empty.pixels, over.pixels);
}

// Rows are blurred as they stream through a ring of rows: masks of every height around the
// ring's size blur exactly as inside a larger transparent rectangle, and upside down alike.
TEST(GaussianBlur, EveryHeightBlursAsInsideALargerRectangleAndUpsideDownAlike) {
    std::uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, std::uint8_t((seed >> 16) % 4 == 0 ? seed >> 8 : 0); };
    for (const int h : {1, 2, 5, 6, 7, 12, 13, 14, 27, 60})
        for (const int w : {1, 9, 40}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            Mask m(PixelRect{3, -4, 3 + w, -4 + h});
            for (auto& v : m.px) v = next();
            // The margin is wider than the blur reaches, so the outer edge of the larger mask
            // cannot influence the pixels compared.
            Mask wide(m.rect.expanded(BLUR_REACH + 3)), flipped(m.rect);
            for (int y = m.rect.y0; y < m.rect.y1; ++y) {
                std::copy_n(m.row(y), w, wide.row(y) + (m.rect.x0 - wide.rect.x0));
                std::copy_n(m.row(y), w, flipped.row(m.rect.y1 - 1 - (y - m.rect.y0)));
            }
            gaussian_blur(m);
            gaussian_blur(wide);
            gaussian_blur(flipped);
            for (int y = m.rect.y0; y < m.rect.y1; ++y)
                for (int x = m.rect.x0; x < m.rect.x1; ++x) {
                    ASSERT_EQ(m.at(x, y), wide.at(x, y)) << x << "," << y;
                    ASSERT_EQ(m.at(x, y), flipped.at(x, m.rect.y1 - 1 - (y - m.rect.y0))) << x << "," << y;
                }
        }
}

TEST(GaussianBlur, SpreadsSymmetricallyAndNoFurtherThanItsReach) {
    Mask m(PixelRect{-20, -20, 21, 21});
    // row() takes a canvas y but points at the row's first pixel, x = -20, so index 20 is x = 0.
    m.row(0)[20] = 255;
    gaussian_blur(m);
    EXPECT_GT(m.at(0, 0), m.at(1, 0));
    EXPECT_EQ(m.at(3, 0), m.at(-3, 0));
    EXPECT_NEAR(m.at(0, 2), m.at(2, 0), 1);
    int sum = 0, beyond = 0;
    for (int y = -20; y <= 20; ++y)
        for (int x = -20; x <= 20; ++x) {
            sum += m.at(x, y);
            if (std::abs(x) > BLUR_REACH || std::abs(y) > BLUR_REACH) beyond += m.at(x, y);
        }
    EXPECT_EQ(beyond, 0);
    EXPECT_NEAR(sum, 255, 30);
    // A full area stays full inside, away from its edges.
    Mask full(PixelRect{0, 0, 30, 30});
    std::fill(full.px.begin(), full.px.end(), 255);
    gaussian_blur(full);
    EXPECT_EQ(full.at(15, 15), 255);
    // Around the corner about three quarters of the blur's neighbourhood lies outside the mask and
    // counts as transparent, which leaves roughly a quarter of 255.
    EXPECT_LT(full.at(0, 0), 128);
}
