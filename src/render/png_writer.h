#pragma once
// PNG encoding of overlays: 8-bit RGBA with alpha, tuned for mostly transparent pictures.

#include "render/image.h"
#include "render/pixel_ops.h"

#include <QByteArray>

#include <initializer_list>
#include <vector>

namespace lt {

// The whole PNG file: signature, IHDR, IDAT and IEND, rows unfiltered, the pixels deflated by
// ISA-L's igzip at its fastest level in a zlib stream. Safe to call from several threads at once.
// Throws std::runtime_error when encoding fails.
QByteArray encode_png(const Image& image);
// The same file for an image that is fully transparent outside `inked`. Rows outside every
// rectangle are never read: a fresh canvas's memory where nothing was drawn stays untouched,
// which spares a single title thousands of page faults.
QByteArray encode_png(const Image& image, std::initializer_list<PixelRect> inked);
// The same file for the picture that compositing `layers` in order onto a transparent width by
// height canvas would give, without that canvas: each row is put together on its own.
QByteArray encode_png(int width, int height, const std::vector<Layer>& layers);

}  // namespace lt
