#include "render/image.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace lt {

namespace {

// A canvas is megabytes of fresh memory, and on a virtual machine each of its 4 KiB pages
// costs a slow fault when first touched: for a single title from the command line that was
// more than the drawing. Asking for 2 MiB pages where the buffer spans whole ones turns
// thousands of faults into a few. Memory that is reused is not affected.
void prefer_huge_pages(std::uint8_t* data, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

Image::Image(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("negative image size");
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u;
    if (bytes > (std::uint64_t{1} << 34)) throw std::length_error("image too large");
    w_ = width;
    h_ = height;
    data_.reserve(static_cast<std::size_t>(bytes));
    prefer_huge_pages(data_.data(), static_cast<std::size_t>(bytes));
    data_.assign(static_cast<std::size_t>(bytes), 0);
}

QImage Image::as_qimage() const {
    if (empty()) return {};
    return QImage(data_.data(), w_, h_, static_cast<qsizetype>(stride()), QImage::Format_RGBA8888);
}

QImage Image::to_qimage() const { return as_qimage().copy(); }

Image Image::from_qimage(const QImage& src) {
    const QImage img = src.format() == QImage::Format_RGBA8888 ? src : src.convertToFormat(QImage::Format_RGBA8888);
    Image out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.row(y), img.constScanLine(y), out.stride());
    return out;
}

}  // namespace lt
