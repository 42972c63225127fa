/*
 * Reads a stream's display matrix, reduces it to a signed permutation and moves pixels between the
 * stored and the shown picture. Both directions go through the same Mapper, which is built from
 * the stored size: to_shown writes to the mapped place and to_stored reads from it, so no inverse
 * transform is needed. The matrix's own shift is ignored, because Mapper works out the shift from
 * the signs and the size.
 */
#include "video/display_matrix.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lt {

namespace {

// A coefficient of 16.16 fixed point read as -1, 0 or 1.
int unit(std::int32_t v) {
    // The limit is one half: 1.0 is 65536 and passes 32768, while exactly 0.5 counts as 0.
    if (v > (1 << 15)) return 1;
    if (v < -(1 << 15)) return -1;
    return 0;
}

// Where stored pixel (x, y) of a w × h frame is shown.
struct Mapper {
    PixelTransform t;
    int off_x, off_y;
    // A negative coefficient would run from 0 down to -(side - 1); adding side - 1 brings it back
    // into the picture. For a 4 × 3 frame with a = 0, b = 1, c = -1, d = 0, off_x is 2 and off_y
    // is 0: pixel (0, 0) is shown at (2, 0) and pixel (3, 2) at (0, 3).
    Mapper(const PixelTransform& tr, int w, int h)
        : t(tr),
          off_x((tr.a < 0 ? w - 1 : 0) + (tr.c < 0 ? h - 1 : 0)),
          off_y((tr.b < 0 ? w - 1 : 0) + (tr.d < 0 ? h - 1 : 0)) {}
    int x(int px, int py) const { return t.a * px + t.c * py + off_x; }
    int y(int px, int py) const { return t.b * px + t.d * py + off_y; }
};

}  // namespace

PixelTransform transform_from_display_matrix(const std::int32_t* m) {
    if (!m) return {};
    // Elements 2 and 5 belong to the matrix's third column, hence the jump from 1 to 3.
    PixelTransform t{unit(m[0]), unit(m[1]), unit(m[3]), unit(m[4])};
    // A turn by 45° has four coefficients of about ±0.71, which all round to ±1; it is neither
    // straight nor crossed and yields the identity.
    const bool straight = t.a != 0 && t.d != 0 && t.b == 0 && t.c == 0;
    const bool crossed = t.a == 0 && t.d == 0 && t.b != 0 && t.c != 0;
    return straight || crossed ? t : PixelTransform{};
}

const std::int32_t* stream_display_matrix(const AVStream* st) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 31, 102)
    if (const AVPacketSideData* sd = av_packet_side_data_get(st->codecpar->coded_side_data,
                                                             st->codecpar->nb_coded_side_data,
                                                             AV_PKT_DATA_DISPLAYMATRIX)) {
        data = sd->data;
        size = sd->size;
    }
#else
    data = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
#endif
    // Less than nine coefficients (36 bytes) counts as no matrix. The pointer returned points into
    // the stream's own data, so it must not outlive the stream.
    if (!data || size < 9 * sizeof(std::int32_t)) return nullptr;
    return reinterpret_cast<const std::int32_t*>(data);
}

void shown_size(const PixelTransform& t, int stored_w, int stored_h, int& shown_w, int& shown_h) {
    shown_w = t.swaps_sides() ? stored_h : stored_w;
    shown_h = t.swaps_sides() ? stored_w : stored_h;
}

Image to_shown(const Image& stored, const PixelTransform& t) {
    if (t.identity()) return stored;
    const int w = stored.width(), h = stored.height();
    int sw = 0, sh = 0;
    shown_size(t, w, h, sw, sh);
    Image out(sw, sh);
    const Mapper map(t, w, h);
    // The transform is a signed permutation, so each shown pixel is written exactly once and no
    // gaps are left.
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = stored.row(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(out.row(map.y(x, y)) + std::size_t(map.x(x, y)) * 4, row + std::size_t(x) * 4, 4);
    }
    return out;
}

Image to_stored(const Image& shown, const PixelTransform& t) {
    if (t.identity()) return shown;
    int w = shown.width(), h = shown.height();
    if (t.swaps_sides()) std::swap(w, h);  // the stored frame's size
    Image out(w, h);
    const Mapper map(t, w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(row + std::size_t(x) * 4, shown.row(map.y(x, y)) + std::size_t(map.x(x, y)) * 4, 4);
    }
    return out;
}

}  // namespace lt
