#pragma once
// Coverage of the plain shapes the overlay draws besides text.

#include "render/pixel_ops.h"

namespace lt {

// Antialiased coverage of the filled rounded rectangle whose corner pixels are (x0, y0) and
// (x1, y1), both included, so it spans x1 - x0 + 1 by y1 - y0 + 1 pixels. A radius too large for
// the box is cut to half the shorter side, which makes the ends fully round; radius 0 gives
// square corners. Only the part inside clip is computed.
Mask rounded_rect_coverage(int x0, int y0, int x1, int y1, int radius, const PixelRect& clip);

}  // namespace lt
