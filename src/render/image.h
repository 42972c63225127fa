#pragma once
// 8-bit RGBA image with straight (not premultiplied) alpha, rows packed without padding.

#include "render/pixel_buffer.h"

#include <QImage>

#include <cstdint>

namespace lt {

class Image {
public:
    Image() = default;
    // A fully transparent image; sizes are checked and computed in 64 bits.
    Image(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }

    std::uint8_t* row(int y) { return data_.data() + static_cast<std::size_t>(y) * stride(); }
    const std::uint8_t* row(int y) const { return data_.data() + static_cast<std::size_t>(y) * stride(); }
    std::size_t stride() const { return static_cast<std::size_t>(w_) * 4; }
    std::uint8_t* data() { return data_.data(); }
    const std::uint8_t* data() const { return data_.data(); }
    std::size_t byte_size() const { return data_.size(); }

    // A QImage that shares this image's pixels (valid while this image lives and is unchanged).
    QImage as_qimage() const;
    // Any QImage, converted to straight RGBA.
    static Image from_qimage(const QImage& img);

    friend bool operator==(const Image&, const Image&) = default;

private:
    int w_ = 0, h_ = 0;
    PixelBuffer data_;
};

}  // namespace lt
