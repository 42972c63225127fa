#pragma once
// The picture the preview shows for one composition: the overlay laid over the background and
// brought to the displayed size.
//
// A drag composes and redraws on every mouse motion, so the work that does not change between
// motions is kept: the stretched background (see BackgroundCache), the background at the
// displayed size, and the composite itself, which differs from the background only where the
// overlay has ink. Only the displayed pixels whose Lanczos window reaches that ink are
// resampled again; all others are the same as the background's at that size, pixel for pixel.

#include "preview/background_cache.h"
#include "preview/lanczos_resample.h"
#include "render/image.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace lt {

// An RGBA picture as opaque RGB for the screen; alpha is dropped, not blended.
QImage to_display_rgb(const Image& img);

class PreviewRenderer {
public:
    // The overlay over the background named by bg_path (white space already trimmed; see
    // BackgroundCache), resized with Lanczos to disp_w x disp_h when that differs from the
    // overlay's size. Throws PreviewError when the background cannot be decoded.
    QImage render(const Image& overlay, const QString& bg_path, int disp_w, int disp_h);

    // The overlay over the background at full overlay size, as of the last render.
    const Image& composite() const { return composite_; }
    BackgroundCache& backgrounds() { return backgrounds_; }

private:
    BackgroundCache backgrounds_;
    std::shared_ptr<const Image> composite_bg_;
    Image composite_;
    QRect dirty_;  // where composite_ differs from *composite_bg_

    std::optional<LanczosResampler> fit_;
    std::shared_ptr<const Image> display_bg_src_;
    Image display_bg_;
};

}  // namespace lt
