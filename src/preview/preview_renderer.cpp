#include "preview/preview_renderer.h"

#include "preview/alpha_composite.h"

#include <cstring>

namespace lt {

QImage to_display_rgb(const Image& img) {
    QImage out(img.width(), img.height(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const std::uint8_t* s = img.row(y);
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < img.width(); ++x, s += 4) d[x] = qRgb(s[0], s[1], s[2]);
    }
    return out;
}

QImage PreviewRenderer::render(const Image& overlay, const QString& bg_path, int disp_w, int disp_h) {
    const int ow = overlay.width(), oh = overlay.height();
    const std::shared_ptr<const Image> bg = backgrounds_.background(bg_path, ow, oh);

    if (bg != composite_bg_) {
        composite_ = *bg;
        composite_bg_ = bg;
    } else if (!dirty_.isEmpty()) {
        const std::size_t off = static_cast<std::size_t>(dirty_.x()) * 4;
        const std::size_t len = static_cast<std::size_t>(dirty_.width()) * 4;
        for (int y = dirty_.y(); y < dirty_.y() + dirty_.height(); ++y)
            std::memcpy(composite_.row(y) + off, bg->row(y) + off, len);
    }
    const QRect ink = alpha_bounds(overlay);
    alpha_composite(composite_, overlay, ink);
    dirty_ = ink;

    if (disp_w == ow && disp_h == oh) return to_display_rgb(composite_);

    if (!fit_ || fit_->in_width() != ow || fit_->in_height() != oh || fit_->out_width() != disp_w ||
        fit_->out_height() != disp_h) {
        fit_.emplace(ow, oh, disp_w, disp_h);
        display_bg_src_.reset();
    }
    if (display_bg_src_ != bg) {
        display_bg_ = fit_->resample(*bg);
        display_bg_src_ = bg;
    }
    Image shown = display_bg_;
    fit_->resample(composite_, shown, fit_->output_region_reading(ink));
    return to_display_rgb(shown);
}

}  // namespace lt
