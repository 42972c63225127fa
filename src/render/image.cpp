#include "render/image.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace lt {

Image::Image(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("negative image size");
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u;
    if (bytes > (std::uint64_t{1} << 34)) throw std::length_error("image too large");
    w_ = width;
    h_ = height;
    data_ = PixelBuffer(static_cast<std::size_t>(bytes));
}

QImage Image::as_qimage() const {
    if (empty()) return {};
    return QImage(data_.data(), w_, h_, static_cast<qsizetype>(stride()), QImage::Format_RGBA8888);
}


Image Image::from_qimage(const QImage& src) {
    const QImage img = src.format() == QImage::Format_RGBA8888 ? src : src.convertToFormat(QImage::Format_RGBA8888);
    Image out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.row(y), img.constScanLine(y), out.stride());
    return out;
}

}  // namespace lt
