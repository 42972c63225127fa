#include "render/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace lt {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

void no_flush(png_structp) {}

// libpng reports errors by jumping back here; nothing with a destructor lives in this frame.
bool write_rows(png_structp png, png_infop info, const Image& image, QByteArray* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, append_bytes, no_flush);
    // Overlays are mostly transparent runs: the fastest deflate level and no row filter keep
    // encoding cheap at little cost in size.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) png_write_row(png, const_cast<png_bytep>(image.row(y)));
    png_write_end(png, info);
    return true;
}

}  // namespace

QByteArray encode_png(const Image& image) {
    if (image.empty()) throw std::runtime_error("PNG 编码失败：图像为空");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) throw std::runtime_error("PNG 编码失败");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("PNG 编码失败");
    }
    QByteArray out;
    out.reserve(static_cast<qsizetype>(image.byte_size() / 16 + 1024));
    const bool ok = write_rows(png, info, image, &out);
    png_destroy_write_struct(&png, &info);
    if (!ok) throw std::runtime_error("PNG 编码失败");
    return out;
}

}  // namespace lt
