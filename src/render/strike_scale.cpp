#include "render/strike_scale.h"

#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace lt {

namespace {

struct ImageFree {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, ImageFree>;

}  // namespace

std::vector<std::uint8_t> scale_strike(const std::uint8_t* bgra, int width, int height, int pitch, int to_width,
                                       int to_height) {
    if (width <= 0 || height <= 0 || to_width <= 0 || to_height <= 0 || pitch < width * 4) return {};
    // pixman wants rows on 4-byte boundaries and may not write to the source: a packed copy.
    // Premultiplied BGRA in memory is pixman's a8r8g8b8 on a little-endian machine.
    std::vector<std::uint32_t> source(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(source.data() + static_cast<std::size_t>(y) * width, bgra + static_cast<std::ptrdiff_t>(y) * pitch,
                    static_cast<std::size_t>(width) * 4);
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(to_width) * to_height);
    PixmanImage src(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, source.data(), width * 4));
    PixmanImage dst(pixman_image_create_bits(PIXMAN_a8r8g8b8, to_width, to_height, scaled.data(), to_width * 4));
    if (!src || !dst) return {};

    // The transform takes destination pixels to source pixels.
    const double sx = static_cast<double>(width) / to_width, sy = static_cast<double>(height) / to_height;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
    pixman_image_set_transform(src.get(), &transform);
    pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_PAD);
    if (sx > 1.0 || sy > 1.0) {
        // Each destination pixel the average of the source area it covers (a box over a box).
        int count = 0;
        pixman_fixed_t* params = pixman_filter_create_separable_convolution(
            &count, pixman_double_to_fixed(sx > 1.0 ? sx : 1.0), pixman_double_to_fixed(sy > 1.0 ? sy : 1.0),
            PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
        if (!params) return {};
        pixman_image_set_filter(src.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
        std::free(params);
    } else {
        pixman_image_set_filter(src.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    pixman_image_composite32(PIXMAN_OP_SRC, src.get(), nullptr, dst.get(), 0, 0, 0, 0, 0, 0, to_width, to_height);

    // Premultiplied BGRA to straight RGBA, rounding to the nearest.
    std::vector<std::uint8_t> out(scaled.size() * 4);
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        const std::uint32_t p = scaled[i];
        const std::uint32_t a = p >> 24;
        std::uint8_t* o = out.data() + i * 4;
        o[3] = static_cast<std::uint8_t>(a);
        if (a == 0) continue;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t v = (p >> (16 - 8 * c)) & 0xFFu;  // red, green, blue
            const std::uint32_t straight = (v * 255 + a / 2) / a;
            o[c] = static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
        }
    }
    return out;
}

}  // namespace lt
