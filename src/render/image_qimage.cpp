// Image to and from QImage, in a file of its own: a program that never calls them (the command
// line) then needs no Qt Gui at all.
#include "render/image.h"

#include <cstring>

namespace lt {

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
