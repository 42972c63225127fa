#pragma once
// A canvas that is never allocated: the element layers of an overlay, in drawing order, put
// together one row at a time, as compositing them onto a transparent canvas would give that row.
// A title's canvas is megabytes of which its ink touches a small part, but each inked canvas row
// is a page of fresh memory of its own.

#include "render/pixel_ops.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lt {

class LayerRows {
public:
    // `layers` must outlive this and stay unchanged; parts outside width by height are clipped.
    LayerRows(int width, int height, const std::vector<Layer>& layers);

    int width() const { return width_; }
    int height() const { return height_; }
    // Whether some layer covers row y; a row none covers is transparent.
    bool covered(int y) const { return covered_[static_cast<std::size_t>(y)]; }
    // Whether row y holds a pixel that is not fully transparent: some layer has one there, since
    // "over" a transparent pixel leaves it as it was.
    bool inked(int y) const;
    // Writes row y (4 × width bytes) to dst: zero, then each layer's part of it "over" in order.
    // Returns the bytes [first, second) of it that layers cover; all others are zero.
    std::pair<std::size_t, std::size_t> put_row(int y, std::uint8_t* dst) const;

private:
    int width_, height_;
    const std::vector<Layer>& layers_;
    std::vector<bool> covered_;
};

}  // namespace lt
