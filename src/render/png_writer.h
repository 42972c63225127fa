#pragma once
// PNG encoding of overlays: 8-bit RGBA with alpha, tuned for mostly transparent pictures.

#include "render/image.h"

#include <QByteArray>

namespace lt {

// The whole PNG file: signature, IHDR, IDAT and IEND, rows unfiltered, the pixels deflated by
// ISA-L's igzip at its fastest level in a zlib stream. Safe to call from several threads at once.
// Throws std::runtime_error when encoding fails.
QByteArray encode_png(const Image& image);

}  // namespace lt
