#pragma once
// A colour glyph's bitmap strike scaled to the size it is drawn at, through pixman: averaged over
// the area each pixel covers when it shrinks, bilinear when it grows, its edges extended.

#include <cstdint>
#include <vector>

namespace lt {

// bgra: FreeType's premultiplied BGRA, `pitch` bytes a row. Returns to_width x to_height pixels
// of straight RGBA, rows packed; empty when a size is not positive.
std::vector<std::uint8_t> scale_strike(const std::uint8_t* bgra, int width, int height, int pitch, int to_width,
                                       int to_height);

}  // namespace lt
