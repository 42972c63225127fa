#include "preview/preview_renderer.h"

#include "preview/alpha_composite.h"

#include <cstring>

namespace lt {

namespace {

void convert_rows(const Image& src, const QRect& r, QImage& out) {
    for (int y = r.y(); y < r.y() + r.height(); ++y) {
        const std::uint8_t* s = src.row(y) + static_cast<std::size_t>(r.x()) * 4;
        // Written without detaching: the screen picture is meant to be shared with the canvas.
        auto* d = reinterpret_cast<QRgb*>(const_cast<uchar*>(out.constScanLine(y))) + r.x();
        for (int x = 0; x < r.width(); ++x, s += 4) d[x] = qRgb(s[0], s[1], s[2]);
    }
}

}  // namespace

QImage to_display_rgb(const Image& img) {
    QImage out(img.width(), img.height(), QImage::Format_RGB32);
    convert_rows(img, QRect(0, 0, img.width(), img.height()), out);
    return out;
}

QImage PreviewRenderer::show(const Image& src, const QRect& changed) {
    const QRect all(0, 0, src.width(), src.height());
    if (screen_.size() != all.size()) {
        screen_ = QImage(src.width(), src.height(), QImage::Format_RGB32);
        screen_src_ = nullptr;
    }
    convert_rows(src, screen_src_ == &src ? changed.intersected(all) : all, screen_);
    screen_src_ = &src;
    return screen_;
}

QImage PreviewRenderer::render(const Image& overlay, const QString& bg_path, int disp_w, int disp_h) {
    return render(overlay, {alpha_bounds(overlay), std::nullopt}, bg_path, disp_w, disp_h);
}

QImage PreviewRenderer::render(const Image& overlay, const OverlayDamage& damage, const QString& bg_path, int disp_w,
                               int disp_h) {
    const int ow = overlay.width(), oh = overlay.height();
    const QRect all(0, 0, ow, oh);
    const std::shared_ptr<const Image> bg = backgrounds_.background(bg_path, ow, oh);

    // The overlay pixels whose composite may differ from the last render's: all of them on a
    // new background, else where the last or this overlay has ink, or only where it changed.
    QRect changed;
    if (bg != composite_bg_) {
        composite_ = *bg;
        composite_bg_ = bg;
        changed = all;
    } else {
        changed = (damage.changed ? *damage.changed : dirty_.united(damage.ink)).intersected(all);
        const std::size_t off = static_cast<std::size_t>(changed.x()) * 4;
        const std::size_t len = static_cast<std::size_t>(changed.width()) * 4;
        for (int y = changed.y(); y < changed.y() + changed.height(); ++y)
            std::memcpy(composite_.row(y) + off, bg->row(y) + off, len);
    }
    alpha_composite(composite_, overlay, changed.intersected(damage.ink));
    dirty_ = damage.ink;

    if (disp_w == ow && disp_h == oh) {
        fitted_valid_ = false;  // it misses this render's change
        return show(composite_, changed);
    }

    if (!fit_ || fit_->in_width() != ow || fit_->in_height() != oh || fit_->out_width() != disp_w ||
        fit_->out_height() != disp_h) {
        fit_.emplace(ow, oh, disp_w, disp_h);
        display_bg_src_.reset();
    }
    if (display_bg_src_ != bg) {
        display_bg_ = fit_->resample(*bg);
        display_bg_src_ = bg;
        fitted_valid_ = false;
    }
    QRect shown_changed;
    if (!fitted_valid_) {
        // Away from the ink, the background at this size is already the exact result.
        fitted_ = display_bg_;
        fit_->resample(composite_, fitted_, fit_->output_region_reading(damage.ink));
        fitted_valid_ = true;
        shown_changed = QRect(0, 0, disp_w, disp_h);
    } else {
        shown_changed = fit_->output_region_reading(changed);
        fit_->resample(composite_, fitted_, shown_changed);
    }
    return show(fitted_, shown_changed);
}

}  // namespace lt
