/*
 * Computes how much of each pixel a filled rounded rectangle covers, as a mask cut to the clip.
 * Rows clear of the corners are filled whole; the others average the span covered in several thin
 * strips.
 */
#include "render/shapes.h"

#include <algorithm>
#include <cmath>

namespace lt {

namespace {

// Sub-rows per pixel row in the rounded corners; across a row the coverage is exact.
constexpr int SUB_ROWS = 16;

}  // namespace

Mask rounded_rect_coverage(int x0, int y0, int x1, int y1, int radius, const PixelRect& clip) {
    const PixelRect shape{x0, y0, x1 + 1, y1 + 1};
    Mask m(shape.intersected(clip));
    if (m.rect.empty()) return m;

    const double left = shape.x0, right = shape.x1, top = shape.y0, bottom = shape.y1;
    // Half the shorter side at most, so the left and right insets cannot cross; a negative radius
    // becomes 0.
    const double r = std::clamp(static_cast<double>(radius), 0.0,
                                std::min(shape.width(), shape.height()) / 2.0);
    const int cx0 = m.rect.x0, cx1 = m.rect.x1;
    std::vector<double> acc(static_cast<std::size_t>(cx1 - cx0));

    for (int y = m.rect.y0; y < m.rect.y1; ++y) {
        std::uint8_t* out = m.row(y);
        if (y >= top + r && y + 1 <= bottom - r) {
            // Between the corners the row is covered from edge to edge.
            std::fill(out, out + (cx1 - cx0), 255);
            continue;
        }
        std::fill(acc.begin(), acc.end(), 0.0);
        for (int s = 0; s < SUB_ROWS; ++s) {
            const double yc = y + (s + 0.5) / SUB_ROWS;
            double dy = 0;
            if (yc < top + r) dy = top + r - yc;
            else if (yc > bottom - r) dy = yc - (bottom - r);
            // How far the arc pulls the edge in at this height: with r = 5 and dy = 3 it is 5 -
            // sqrt(25 - 9) = 1.
            const double inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
            const double a = std::max(left + inset, static_cast<double>(cx0));
            const double b = std::min(right - inset, static_cast<double>(cx1));
            if (b <= a) continue;
            // A span from 2.25 to 4.5 adds 0.75, 1 and 0.5 to pixels 2, 3 and 4.
            for (int x = static_cast<int>(std::floor(a)); x < b; ++x)
                acc[x - cx0] += std::min<double>(x + 1, b) - std::max<double>(x, a);
        }
        for (int x = cx0; x < cx1; ++x)
            out[x - cx0] = static_cast<std::uint8_t>(std::lround(acc[x - cx0] / SUB_ROWS * 255.0));
    }
    return m;
}

}  // namespace lt
