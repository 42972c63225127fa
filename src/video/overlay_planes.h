#pragma once
// The title overlay in a clip's own pixels: scaled to the clip's shown size (fitted inside when
// the shapes differ), laid into the stored orientation, converted to the clip's YCbCr matrix
// and range, and blended into 8-bit 4:2:0 frames with a strength for the fade.

#include "render/image.h"
#include "video/display_matrix.h"

#include <QString>

#include <vector>

struct AVFrame;

namespace lt {

// The shapes of canvas and clip may differ by this much before the overlay is fitted inside.
inline constexpr double OVERLAY_SHAPE_TOLERANCE = 0.01;

struct ClipPicture {
    int stored_w = 0, stored_h = 0;
    PixelTransform transform;
    int colorspace = 2;   // AVColorSpace as tagged
    int color_range = 0;  // AVColorRange as tagged
};

// Luma coefficients of the matrix the clip's pixels are in: BT.709, BT.601 or BT.2020 as
// tagged; untagged HD (a side of 1280 or more, or both of 720 or more) as BT.709.
struct LumaWeights {
    double kr = 0.2126, kb = 0.0722;
};
LumaWeights clip_luma_weights(const ClipPicture& clip);

// The overlay as premultiplied code values over the stored frame, cropped to where it covers.
struct OverlayPlanes {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // luma box, even-aligned; empty when nothing covers
    int w = 0;                           // row length of the luma planes (x1 - x0)
    std::vector<float> y, ya;            // alpha, and alpha × luma code
    std::vector<float> ca, cb, cr;       // chroma: 2×2 averages of the same
    bool fitted = false;                 // the shapes differed: fitted inside, centred
};

// overlay: the composed title, straight RGBA at the canvas size.
OverlayPlanes make_overlay_planes(const Image& overlay, const ClipPicture& clip);

// Blends into an 8-bit 4:2:0 frame of the stored size; strength 1 lays the overlay as drawn,
// 0 leaves the frame alone.
void blend_overlay(AVFrame* frame, const OverlayPlanes& planes, double strength);

// The strength at t seconds after the first frame: whole up to the opening's end, then falling
// evenly to 0 over the fade.
double overlay_strength(double t, double opening, double fade);

// "[提示]" text when the overlay was fitted inside.
QString fitted_hint(int canvas_w, int canvas_h, int shown_w, int shown_h);

}  // namespace lt
