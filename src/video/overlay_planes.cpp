/*
 * Turns an RGBA overlay into float planes of YCbCr code values once per clip, then mixes those
 * planes into each frame cheaply. make_overlay_planes premultiplies and scales the overlay in the
 * shown orientation, turns it into the stored one, crops it to the covered box and converts it.
 * blend_overlay needs just the planes and a strength, which overlay_strength derives from the
 * time. Colours stay premultiplied from the first step to the last, so alpha is never applied to
 * them again.
 */
#include "video/overlay_planes.h"

#include "video/av_handles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
}

namespace lt {

namespace {

// Premultiplied copy: scaling mixes neighbours, and transparent pixels must bring no colour.
Image premultiplied(const Image& src) {
    Image out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* s = src.row(y);
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < src.width() * 4; x += 4) {
            const int a = s[x + 3];
            // Adding 127 before the division rounds to nearest: 200 at alpha 129 gives (25800 +
            // 127) / 255 = 101.
            for (int i = 0; i < 3; ++i) d[x + i] = static_cast<std::uint8_t>((s[x + i] * a + 127) / 255);
            d[x + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

Image scaled(const Image& src, int w, int h) {
    if (src.width() == w && src.height() == h) return src;
    av::SwsPtr sws(sws_getContext(src.width(), src.height(), AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_RGBA,
                                  SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    if (!sws) throw std::runtime_error("cannot scale the overlay");
    // The scaler reads and writes whole vector blocks past a row's end: padded copies.
    std::uint8_t* in[4] = {};
    int in_stride[4] = {};
    std::uint8_t* outp[4] = {};
    int out_stride[4] = {};
    // The spare row gives an overrun on the last row somewhere to land, as the 64-byte alignment
    // does for the strides.
    if (av_image_alloc(in, in_stride, src.width(), src.height() + 1, AV_PIX_FMT_RGBA, 64) < 0 ||
        av_image_alloc(outp, out_stride, w, h + 1, AV_PIX_FMT_RGBA, 64) < 0) {
        // Frees the first buffer when the second allocation failed; if the first one failed, the
        // pointer is null and av_freep does nothing.
        av_freep(&in[0]);
        throw std::runtime_error("no memory for the overlay");
    }
    const std::unique_ptr<std::uint8_t, void (*)(void*)> own_in(in[0], av_free), own_out(outp[0], av_free);
    // Copied row by row, because the aligned stride can be longer than the image's.
    for (int y = 0; y < src.height(); ++y) std::memcpy(in[0] + std::size_t(y) * in_stride[0], src.row(y), src.stride());
    sws_scale(sws.get(), in, in_stride, 0, src.height(), outp, out_stride);
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* d = out.row(y);
        std::memcpy(d, outp[0] + std::size_t(y) * out_stride[0], out.stride());
        for (int x = 0; x < w * 4; x += 4)  // ringing may lift a colour above its alpha
            for (int i = 0; i < 3; ++i) d[x + i] = std::min(d[x + i], d[x + 3]);
    }
    return out;
}

// The premultiplied overlay at the shown size: stretched when the shapes agree, else fitted
// inside and centred.
Image shown_overlay(const Image& overlay, int shown_w, int shown_h, bool& fitted) {
    const Image pm = premultiplied(overlay);
    // Both heights must be above zero; make_overlay_planes returns early for an empty overlay or
    // clip size.
    const double canvas_shape = double(overlay.width()) / overlay.height();
    const double clip_shape = double(shown_w) / shown_h;
    fitted = std::abs(clip_shape / canvas_shape - 1.0) > OVERLAY_SHAPE_TOLERANCE;
    if (!fitted) return scaled(pm, shown_w, shown_h);
    // The smaller ratio makes both sides fit. A 1920 × 1080 canvas on a 1440 × 1080 clip has
    // shapes 1.78 and 1.33, 25 % apart, so s = 0.75 gives 1440 × 810 with 135 rows left above and
    // below. A 1920 × 1088 clip is 0.7 % off and is stretched instead.
    const double s = std::min(double(shown_w) / overlay.width(), double(shown_h) / overlay.height());
    // The lower bound keeps a very thin overlay from vanishing, the upper one keeps the row copies
    // below inside `out` after rounding.
    const int w = std::clamp(int(std::lround(overlay.width() * s)), 1, shown_w);
    const int h = std::clamp(int(std::lround(overlay.height() * s)), 1, shown_h);
    const Image inner = scaled(pm, w, h);
    Image out(shown_w, shown_h);
    const int ox = (shown_w - w) / 2, oy = (shown_h - h) / 2;
    for (int y = 0; y < h; ++y) std::memcpy(out.row(oy + y) + std::size_t(ox) * 4, inner.row(y), inner.stride());
    return out;
}

// Looks at the longer and the shorter side, so a stored portrait frame counts like a landscape
// one: 720 × 1280 is HD, 1024 × 576 is not.
bool is_hd(int w, int h) { return std::max(w, h) >= 1280 || std::min(w, h) >= 720; }

}  // namespace

LumaWeights clip_luma_weights(const ClipPicture& clip) {
    switch (clip.colorspace) {
    case AVCOL_SPC_BT709: return {0.2126, 0.0722};
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return {0.299, 0.114};
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return {0.2627, 0.0593};
    default: break;
    }
    // Reached by tags the switch does not list as well as by untagged clips.
    return is_hd(clip.stored_w, clip.stored_h) ? LumaWeights{0.2126, 0.0722} : LumaWeights{0.299, 0.114};
}

OverlayPlanes make_overlay_planes(const Image& overlay, const ClipPicture& clip) {
    OverlayPlanes p;
    // The planes returned here have w = 0, which blend_overlay takes as nothing to draw.
    if (overlay.empty() || clip.stored_w <= 0 || clip.stored_h <= 0) return p;
    int shown_w = 0, shown_h = 0;
    shown_size(clip.transform, clip.stored_w, clip.stored_h, shown_w, shown_h);
    // The fitting happens upright, against the shown size, and the turn comes after it; the other
    // way round, a clip stored sideways would be compared with the canvas by the wrong shape.
    const Image stored = to_stored(shown_overlay(overlay, shown_w, shown_h, p.fitted), clip.transform);
    const int W = stored.width(), H = stored.height();

    // Where anything covers, widened to whole chroma pixels.
    int x0 = W, y0 = H, x1 = 0, y1 = 0;
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* r = stored.row(y);
        for (int x = 0; x < W; ++x)
            if (r[x * 4 + 3]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
            }
    }
    // The box starts inside out (x0 = W, x1 = 0), so it is still inverted when no pixel had any
    // alpha.
    if (x0 >= x1) return p;
    // Columns 5 to 8 covered give x0 = 5, x1 = 9, widened to 4 and 10. In a frame 9 wide the right
    // edge is held at 9, so w = 5 and cw rounds up to 3 chroma columns.
    p.x0 = x0 & ~1, p.y0 = y0 & ~1;
    p.x1 = std::min(W, (x1 + 1) & ~1), p.y1 = std::min(H, (y1 + 1) & ~1);
    p.w = p.x1 - p.x0;
    const int h = p.y1 - p.y0;
    const int cw = (p.w + 1) / 2, ch = (h + 1) / 2;

    const LumaWeights k = clip_luma_weights(clip);
    const double kg = 1.0 - k.kr - k.kb;
    const bool full = clip.color_range == AVCOL_RANGE_JPEG;
    // Limited range puts luma on 16 to 235 and chroma on 16 to 240; full range uses 0 to 255 for
    // luma.
    const double y_off = full ? 0 : 16, y_scale = full ? 255 : 219, c_scale = full ? 255 : 224;
    p.y.assign(std::size_t(p.w) * h, 0.f);
    p.ya.assign(p.y.size(), 0.f);
    p.ca.assign(std::size_t(cw) * ch, 0.f);
    p.cb.assign(p.ca.size(), 0.f);
    p.cr.assign(p.ca.size(), 0.f);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* r = stored.row(p.y0 + y) + std::size_t(p.x0) * 4;
        for (int x = 0; x < p.w; ++x) {
            const double R = r[x * 4] / 255.0, G = r[x * 4 + 1] / 255.0, B = r[x * 4 + 2] / 255.0;
            const double A = r[x * 4 + 3] / 255.0;
            const double luma = k.kr * R + kg * G + k.kb * B;  // premultiplied, like R, G, B
            // The divisors bring both differences to -0.5 to 0.5: pure blue has B - luma = 1 - kb,
            // so cb = 0.5 and the limited code is 128 + 112 = 240.
            const double cb = (B - luma) / (2 * (1 - k.kb)), cr = (R - luma) / (2 * (1 - k.kr));
            const std::size_t i = std::size_t(y) * p.w + x;
            p.y[i] = float(A);
            // The offset is weighted by alpha too, so that the blend stays linear in code values.
            // White at half alpha gives 8 + 109.5 = 117.5; over black at 16 that makes 8 + 117.5 =
            // 125.5, midway between 16 and 235.
            p.ya[i] = float(A * y_off + luma * y_scale);
            const std::size_t j = std::size_t(y / 2) * cw + x / 2;
            // Four luma pixels share one chroma sample and each adds a quarter, so a sample with a
            // single opaque pixel under it gets alpha 0.25.
            p.ca[j] += float(A / 4);
            p.cb[j] += float((A * 128 + cb * c_scale) / 4);
            p.cr[j] += float((A * 128 + cr * c_scale) / 4);
        }
    }
    return p;
}

// The frame must be writable, of the stored size the planes were made for, and planar with U and V
// in planes 1 and 2; interleaved chroma does not fit this layout.
void blend_overlay(AVFrame* f, const OverlayPlanes& p, double strength) {
    if (strength <= 0 || p.w == 0) return;
    const float s = float(std::min(strength, 1.0));
    const int h = p.y1 - p.y0;
    const int cw = (p.w + 1) / 2;
    auto mix = [s](std::uint8_t& v, float a, float pa) {
        // `pa` already contains the alpha, so it is scaled by the strength alone. With v = 100, a
        // = 1, pa = 235 and s = 0.25 the result is 75 + 58.75, stored as 134.
        const float out = v * (1.f - s * a) + s * pa;
        v = static_cast<std::uint8_t>(std::clamp(std::lround(out), 0L, 255L));
    };
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = f->data[0] + std::ptrdiff_t(p.y0 + y) * f->linesize[0] + p.x0;
        const float* a = &p.y[std::size_t(y) * p.w];
        const float* ya = &p.ya[std::size_t(y) * p.w];
        for (int x = 0; x < p.w; ++x)
            if (a[x] > 0) mix(row[x], a[x], ya[x]);
    }
    for (int y = 0; y < (h + 1) / 2; ++y) {
        // x0 and y0 are even, so halving them hits the matching chroma sample exactly.
        std::uint8_t* u = f->data[1] + std::ptrdiff_t(p.y0 / 2 + y) * f->linesize[1] + p.x0 / 2;
        std::uint8_t* v = f->data[2] + std::ptrdiff_t(p.y0 / 2 + y) * f->linesize[2] + p.x0 / 2;
        const std::size_t base = std::size_t(y) * cw;
        for (int x = 0; x < cw; ++x) {
            const float a = p.ca[base + x];
            if (a <= 0) continue;
            mix(u[x], a, p.cb[base + x]);
            mix(v[x], a, p.cr[base + x]);
        }
    }
}

double overlay_strength(double t, double opening, double fade) {
    // With opening 2 and fade 0.5, t = 2.2 gives 1 - 0.2 / 0.5 = 0.6. A fade of 0 or less cuts
    // straight to 0 after the opening, which also keeps the division below away from zero.
    if (!(t > opening)) return 1.0;
    if (fade <= 0 || t >= opening + fade) return 0.0;
    return std::clamp(1.0 - (t - opening) / fade, 0.0, 1.0);
}

QString fitted_hint(int canvas_w, int canvas_h, int shown_w, int shown_h) {
    return QStringLiteral("视频画面 %1×%2 与画布 %3×%4 比例不同，贴片已等比缩放居中")
        .arg(shown_w)
        .arg(shown_h)
        .arg(canvas_w)
        .arg(canvas_h);
}

}  // namespace lt
