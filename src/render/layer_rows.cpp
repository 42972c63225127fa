#include "render/layer_rows.h"

#include <algorithm>

namespace lt {

LayerRows::LayerRows(int width, int height, const std::vector<Layer>& layers)
    : width_(width),
      height_(height),
      layers_(layers),
      covered_(static_cast<std::size_t>(std::max(height, 0)), false),
      row_(static_cast<std::size_t>(std::max(width, 0)) * 4) {
    for (const Layer& layer : layers_) {
        const PixelRect on = layer.rect.intersected({0, 0, width_, height_});
        for (int y = on.y0; y < on.y1; ++y) covered_[static_cast<std::size_t>(y)] = true;
    }
}

const std::uint8_t* LayerRows::row(int y) {
    if (y == composed_) return row_.data();
    std::fill(row_.begin(), row_.end(), std::uint8_t{0});
    for (const Layer& layer : layers_) {
        const PixelRect r = layer.rect.intersected({0, y, width_, y + 1});
        if (r.empty()) continue;
        composite_row_over(row_.data() + 4 * r.x0, layer.pixels.row(y - layer.rect.y0) + 4 * (r.x0 - layer.rect.x0),
                           r.width());
    }
    composed_ = y;
    return row_.data();
}

}  // namespace lt
