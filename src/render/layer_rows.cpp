/*
 * Assembles canvas rows on demand from a borrowed list of layers. The constructor marks the rows
 * that each layer's clipped rectangle touches; the row methods clip every layer to a one-row strip
 * and read only what is left.
 */
#include "render/layer_rows.h"

#include <algorithm>
#include <cstring>

namespace lt {

LayerRows::LayerRows(int width, int height, const std::vector<Layer>& layers)
    : width_(width), height_(height), layers_(layers), covered_(static_cast<std::size_t>(std::max(height, 0)), false) {
    for (const Layer& layer : layers_) {
        const PixelRect on = layer.rect.intersected({0, 0, width_, height_});
        for (int y = on.y0; y < on.y1; ++y) covered_[static_cast<std::size_t>(y)] = true;
    }
}

bool LayerRows::inked(int y) const {
    for (const Layer& layer : layers_) {
        const PixelRect r = layer.rect.intersected({0, y, width_, y + 1});
        // The null pointer is never read: an empty r has width 0.
        const std::uint8_t* p = r.empty() ? nullptr : layer.pixels.row(y - layer.rect.y0) + 4 * (r.x0 - layer.rect.x0);
        for (int x = 0; x < r.width(); ++x)
            if (p[4 * x + 3] != 0) return true;
    }
    return false;
}

std::pair<std::size_t, std::size_t> LayerRows::put_row(int y, std::uint8_t* dst) const {
    std::memset(dst, 0, static_cast<std::size_t>(width_) * 4);
    PixelRect covered;
    for (const Layer& layer : layers_) {
        const PixelRect r = layer.rect.intersected({0, y, width_, y + 1});
        if (r.empty()) continue;
        composite_row_over(dst + 4 * r.x0, layer.pixels.row(y - layer.rect.y0) + 4 * (r.x0 - layer.rect.x0), r.width());
        covered = covered.united(r);
    }
    // One span from the leftmost to the rightmost covered pixel: layers at x 10 to 20 and 50 to 60
    // give bytes 40 to 240.
    return {static_cast<std::size_t>(covered.x0) * 4, static_cast<std::size_t>(covered.x1) * 4};
}

}  // namespace lt
