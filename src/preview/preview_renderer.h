#pragma once
// The picture the preview shows for one composition: the overlay laid over the background and
// brought to the displayed size.
//
// A drag composes and redraws on every mouse motion, so the work that does not change between
// motions is kept: the stretched background (see BackgroundCache), the background at the
// displayed size, the composite, which differs from the background only where the overlay has
// ink, and the picture for the screen. A motion recomputes only the pixels that the old or the
// new ink reaches: in the composite, in the fitted picture (the displayed pixels whose Lanczos
// window reads them) and in the screen picture. Every other pixel is the same as a whole
// recomputation would give, pixel for pixel.

#include "preview/background_cache.h"
#include "preview/lanczos_resample.h"
#include "render/image.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace lt {

// An RGBA picture as opaque RGB for the screen; alpha is dropped, not blended.
QImage to_display_rgb(const Image& img);

// What the composer knows of an overlay given to the renderer.
struct OverlayDamage {
    QRect ink;                     // holds every pixel with alpha above 0
    std::optional<QRect> changed;  // when known: outside it, the overlay equals the last one rendered
};

class PreviewRenderer {
public:
    // The overlay over the background named by bg_path (white space already trimmed; see
    // BackgroundCache), resized with Lanczos to disp_w x disp_h when that differs from the
    // overlay's size. Throws PreviewError when the background cannot be decoded.
    //
    // The picture returned shares its pixels with the renderer, so that a motion converts only
    // what changed: every picture returned shows the latest render until the size changes.
    QImage render(const Image& overlay, const QString& bg_path, int disp_w, int disp_h);
    // The same, told where the overlay has ink and, when known, where it changed.
    QImage render(const Image& overlay, const OverlayDamage& damage, const QString& bg_path, int disp_w, int disp_h);

    // The overlay over the background at full overlay size, as of the last render.
    const Image& composite() const { return composite_; }
    BackgroundCache& backgrounds() { return backgrounds_; }

private:
    // Converts the rect of src (the screen picture's size) into the screen picture; all of it
    // when the screen picture is new.
    QImage show(const Image& src, const QRect& changed);

    BackgroundCache backgrounds_;
    std::shared_ptr<const Image> composite_bg_;
    Image composite_;
    QRect dirty_;  // where composite_ differs from *composite_bg_

    std::optional<LanczosResampler> fit_;
    std::shared_ptr<const Image> display_bg_src_;
    Image display_bg_;
    Image fitted_;  // composite_ resized to the displayed size
    bool fitted_valid_ = false;  // fitted_ is the fit of composite_ as of the last render

    QImage screen_;                       // composite_ or fitted_ for the screen
    const Image* screen_src_ = nullptr;  // which of the two screen_ shows as of the last render
};

}  // namespace lt
