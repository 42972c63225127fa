#pragma once
// Lanczos-3 resampling of straight-alpha RGBA pictures: the background stretched to the canvas
// and the composed preview fitted into its box. Colours are weighted by alpha while filtering,
// so fully transparent pixels lend no colour to their neighbours.

#include "render/image.h"

#include <QRect>

#include <vector>

namespace lt {

// The Lanczos-3 kernel: sinc(x) * sinc(x / 3) on [-3, 3), zero outside.
double lanczos3(double x);

// Which input samples make one output sample along one axis, and with what weights. When
// shrinking, the kernel is widened by the shrink factor so that every input sample counts and
// fine detail averages out instead of aliasing.
struct LanczosAxis {
    std::vector<int> first;      // first input index of each output index
    std::vector<int> count;      // number of input indices used
    std::vector<float> weights;  // count weights per output index, at stride max_count, summing to 1
    int max_count = 0;

    LanczosAxis(int in_size, int out_size);
    const float* weights_of(int out_index) const { return weights.data() + static_cast<std::size_t>(out_index) * max_count; }
};

// A resampling from one picture size to another, prepared once and used for any number of
// pictures of that size.
class LanczosResampler {
public:
    LanczosResampler(int in_w, int in_h, int out_w, int out_h);

    int in_width() const { return in_w_; }
    int in_height() const { return in_h_; }
    int out_width() const { return out_w_; }
    int out_height() const { return out_h_; }

    // Writes the output pixels inside region (output coordinates) into dst, which must be
    // out_w x out_h; pixels of dst outside region are left alone. src must be in_w x in_h.
    void resample(const Image& src, Image& dst, const QRect& region);
    Image resample(const Image& src);

    // The output pixels that read at least one input pixel of in_rect (empty when none do).
    QRect output_region_reading(const QRect& in_rect) const;

private:
    int in_w_, in_h_, out_w_, out_h_;
    LanczosAxis xs_, ys_;
};

// src resized to exactly w x h (aspect ratio not kept); a picture of that size already is copied.
Image lanczos_resize(const Image& src, int w, int h);

}  // namespace lt
