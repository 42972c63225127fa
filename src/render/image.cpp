/*
 * Allocates an image's pixels once its size has passed the checks.
 */
#include "render/image.h"

#include <cstdint>
#include <stdexcept>

namespace lt {

Image::Image(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("negative image size");
    // Even (2^31 - 1)² × 4 stays below 2^64, so the product cannot wrap.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u;
    if (bytes > (std::uint64_t{1} << 34)) throw std::length_error("image too large");
    w_ = width;
    h_ = height;
    data_ = PixelBuffer(static_cast<std::size_t>(bytes));
}

}  // namespace lt
