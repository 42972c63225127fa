#pragma once
// PNG encoding of overlays: 8-bit RGBA with alpha, tuned for mostly transparent pictures.

#include "render/image.h"

#include <QByteArray>

namespace lt {

// Throws std::runtime_error when encoding fails.
QByteArray encode_png(const Image& image);

}  // namespace lt
