#pragma once
// Laying a transparent overlay over a picture, straight alpha on both sides.

#include "render/image.h"

#include <QRect>

namespace lt {

// Lays over onto dst (both the same size) inside rect: "over" compositing with straight alpha,
// in 8-bit integer arithmetic rounded to nearest. Pixels of over with alpha 0 leave dst as it is.
void alpha_composite(Image& dst, const Image& over, const QRect& rect);
void alpha_composite(Image& dst, const Image& over);

// The smallest rectangle holding every pixel with alpha above 0; empty for a fully
// transparent picture.
QRect alpha_bounds(const Image& img);

}  // namespace lt
