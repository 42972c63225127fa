/*
 * Resamples in two passes: for each output row, resample() adds weighted input rows into one row
 * of column sums, then filters that row sideways into finished pixels. The constructor prepares a
 * LanczosAxis per direction, so the kernel is not evaluated again for each picture. Pixels are
 * weighted by alpha on entering the sums and divided by the filtered alpha on leaving. A ring of
 * converted input rows lets neighbouring output rows share that conversion.
 */
#include "preview/lanczos_resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace lt {

namespace {

constexpr double kSupport = 3.0;

// Four channels of one pixel, filtered together.
typedef float f4 __attribute__((vector_size(16)));
typedef std::uint8_t u8x4 __attribute__((vector_size(4)));

double sinc(double x) {
    // The limit at 0; the formula below would give 0 / 0 there.
    if (x == 0.0) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// One input row, alpha-weighted, as floats on the 0-255 scale.
void premultiply_row(const std::uint8_t* src, int cols, f4* out) {
    for (int i = 0; i < cols; ++i, src += 4) {
        u8x4 px;
        std::memcpy(&px, src, 4);
        f4 v = __builtin_convertvector(px, f4);
        // Opaque pixels need no weighting. The last factor is 1 so that alpha is not multiplied by
        // itself.
        if (src[3] != 255) {
            const float a = v[3] * (1.0f / 255.0f);
            v *= f4{a, a, a, 1.0f};
        }
        out[i] = v;
    }
}

// The kernel has negative lobes, so sums can fall below 0 or exceed 255 near sharp edges. The
// negated test also sends NaN to 0, which a cast could not handle.
std::uint8_t to_byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v + 0.5f);
}

void store_unpremultiplied(f4 s, std::uint8_t* out) {
    const float a = std::min(s[3], 255.0f);
    if (!(a >= 0.5f)) {  // rounds to fully transparent: no colour left to show
        std::memset(out, 0, 4);
        return;
    }
    // Undoes the alpha weighting: a weighted colour of 64 at alpha 128 becomes 64 * 255 / 128 =
    // 127.5, stored as 128. The test above keeps this from dividing by 0.
    const float k = 255.0f / a;
    out[0] = to_byte(s[0] * k);
    out[1] = to_byte(s[1] * k);
    out[2] = to_byte(s[2] * k);
    out[3] = to_byte(a);
}

}  // namespace

double lanczos3(double x) {
    if (-kSupport <= x && x < kSupport) return sinc(x) * sinc(x / kSupport);
    return 0.0;
}

LanczosAxis::LanczosAxis(int in_size, int out_size) {
    if (in_size <= 0 || out_size <= 0) throw std::invalid_argument("empty resampling size");
    const double scale = static_cast<double>(in_size) / out_size;
    const double filter_scale = std::max(scale, 1.0);
    const double support = kSupport * filter_scale;
    // An upper bound on the inputs one output reads, used as the stride of weights. Shrinking 400
    // to 100 gives scale 4, support 12 and 25 slots; any enlargement keeps support 3 and 7 slots.
    max_count = static_cast<int>(std::ceil(support)) * 2 + 1;
    first.resize(out_size);
    count.resize(out_size);
    weights.assign(static_cast<std::size_t>(out_size) * max_count, 0.0f);
    std::vector<double> w(max_count);
    for (int o = 0; o < out_size; ++o) {
        // Sample centres sit at half-pixel positions on both sides.
        const double center = (o + 0.5) * scale;
        const int lo = std::max(static_cast<int>(center - support + 0.5), 0);
        // The window is cut at the picture's borders. For 400 to 100, output 50 has centre 202 and
        // reads the 24 inputs 190 to 213, while output 0 has centre 2 and reads just 0 to 13.
        const int n = std::min(std::min(static_cast<int>(center + support + 0.5), in_size) - lo, max_count);
        double sum = 0.0;
        for (int k = 0; k < n; ++k) {
            w[k] = lanczos3((lo + k - center + 0.5) / filter_scale);
            sum += w[k];
        }
        first[o] = lo;
        count[o] = n;
        float* dst = weights.data() + static_cast<std::size_t>(o) * max_count;
        // Dividing by the sum makes up for weights lost at the borders and for uneven sampling of
        // the kernel, so a flat area keeps its value.
        for (int k = 0; k < n; ++k) dst[k] = static_cast<float>(sum != 0.0 ? w[k] / sum : w[k]);
    }
}

LanczosResampler::LanczosResampler(int in_w, int in_h, int out_w, int out_h)
    : in_w_(in_w), in_h_(in_h), out_w_(out_w), out_h_(out_h), xs_(in_w, out_w), ys_(in_h, out_h) {}

// Gives the region to pass to resample() when src has changed only inside in_rect. Each axis is
// searched separately for the outputs whose input range overlaps the half-open range lo to hi.
QRect LanczosResampler::output_region_reading(const QRect& in_rect) const {
    auto range = [](const LanczosAxis& axis, int lo, int hi, int& out_lo, int& out_hi) {
        out_lo = -1;
        out_hi = -1;
        for (int o = 0; o < static_cast<int>(axis.first.size()); ++o) {
            if (axis.first[o] < hi && axis.first[o] + axis.count[o] > lo) {
                if (out_lo < 0) out_lo = o;
                out_hi = o + 1;
            }
        }
        return out_lo >= 0;
    };
    if (in_rect.isEmpty()) return {};
    int x0, x1, y0, y1;
    if (!range(xs_, in_rect.x(), in_rect.x() + in_rect.width(), x0, x1)) return {};
    if (!range(ys_, in_rect.y(), in_rect.y() + in_rect.height(), y0, y1)) return {};
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void LanczosResampler::resample(const Image& src, Image& dst, const QRect& wanted) {
    if (src.width() != in_w_ || src.height() != in_h_ || dst.width() != out_w_ || dst.height() != out_h_)
        throw std::invalid_argument("resampling size mismatch");
    // Clipping keeps the indices into the axis tables and dst in range.
    const QRect region = wanted.intersected(QRect(0, 0, out_w_, out_h_));
    if (region.isEmpty()) return;
    const int ox0 = region.x(), ox1 = region.x() + region.width();
    const int oy0 = region.y(), oy1 = region.y() + region.height();

    // Only the input columns that the wanted output columns read.
    const int cx0 = xs_.first[ox0];
    int cx1 = cx0;
    for (int o = ox0; o < ox1; ++o) cx1 = std::max(cx1, xs_.first[o] + xs_.count[o]);
    const int cols = cx1 - cx0;

    // Input rows are converted once each into a ring: consecutive output rows read
    // overlapping, never decreasing ranges of input rows.
    const int ring = ys_.max_count;
    std::vector<f4> ring_rows(static_cast<std::size_t>(ring) * cols);
    std::vector<int> ring_row_of(ring, -1);
    std::vector<f4> column_sums(cols);

    for (int oy = oy0; oy < oy1; ++oy) {
        const int fy = ys_.first[oy];
        const int ny = ys_.count[oy];
        const float* wy = ys_.weights_of(oy);
        f4* acc = column_sums.data();
        for (int k = 0; k < ny; ++k) {
            const int sy = fy + k;
            // One output row reads at most ring consecutive input rows, so they land in different
            // slots: with ring 7, rows 5 to 11 use slots 5, 6, 0, 1, 2, 3, 4. A smaller ring would
            // overwrite rows still in use.
            const int slot = sy % ring;
            f4* row = ring_rows.data() + static_cast<std::size_t>(slot) * cols;
            if (ring_row_of[slot] != sy) {
                premultiply_row(src.row(sy) + static_cast<std::size_t>(cx0) * 4, cols, row);
                ring_row_of[slot] = sy;
            }
            const float w = wy[k];
            const f4 wv = {w, w, w, w};
            // The first row assigns instead of adding, which discards the sums left by the
            // previous output row.
            if (k == 0) {
                for (int i = 0; i < cols; ++i) acc[i] = wv * row[i];
            } else {
                for (int i = 0; i < cols; ++i) acc[i] += wv * row[i];
            }
        }
        std::uint8_t* out = dst.row(oy);
        for (int ox = ox0; ox < ox1; ++ox) {
            // The sums begin at input column cx0, not 0, hence the shift.
            const f4* in = acc + (xs_.first[ox] - cx0);
            const float* wx = xs_.weights_of(ox);
            const int nx = xs_.count[ox];
            f4 s = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int k = 0; k < nx; ++k) s += wx[k] * in[k];
            store_unpremultiplied(s, out + static_cast<std::size_t>(ox) * 4);
        }
    }
}

Image LanczosResampler::resample(const Image& src) {
    Image out(out_w_, out_h_);
    resample(src, out, QRect(0, 0, out_w_, out_h_));
    return out;
}

Image lanczos_resize(const Image& src, int w, int h) {
    if (src.width() == w && src.height() == h) return src;
    LanczosResampler r(src.width(), src.height(), w, h);
    return r.resample(src);
}

}  // namespace lt
