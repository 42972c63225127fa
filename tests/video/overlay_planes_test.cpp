// The overlay in a clip's pixels: the seal's red in each matrix and range, its fade, its fit.
#include "video/overlay_planes.h"

#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace lt {
namespace {

// One pixel as 8-bit codes, compared exactly: the blending tests allow no rounding slack.
struct Yuv {
    int y, u, v;
    friend bool operator==(const Yuv&, const Yuv&) = default;
};

// GoogleTest finds this through the argument's namespace and prints a failed comparison as
// 81/90/240 rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Yuv& c) { return os << c.y << "/" << c.u << "/" << c.v; }

// A grey 4:2:0 frame of w × h.
AVFrame* grey_frame(int w, int h, int level) {
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = w;
    f->height = h;
    // Format and size must be set before this call. Alignment 0 lets FFmpeg choose, so rows may be
    // padded and are filled one by one.
    av_frame_get_buffer(f, 0);
    for (int y = 0; y < h; ++y) std::fill_n(f->data[0] + y * f->linesize[0], w, std::uint8_t(level));
    for (int p = 1; p < 3; ++p)
        for (int y = 0; y < h / 2; ++y) std::fill_n(f->data[p] + y * f->linesize[p], w / 2, std::uint8_t(128));
    // The caller owns the frame and releases it with av_frame_free.
    return f;
}

// Takes luma coordinates; both chroma planes are read at half of them.
Yuv at(const AVFrame* f, int x, int y) {
    return {f->data[0][y * f->linesize[0] + x], f->data[1][(y / 2) * f->linesize[1] + x / 2],
            f->data[2][(y / 2) * f->linesize[2] + x / 2]};
}

Image filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.row(y) + x * 4;
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return img;
}

TEST(OverlayPlanes, TheSealsRedInTheClipsOwnMatrixAndRange) {
    struct Case {
        const char* name;
        int w, h, colorspace, range;
        Yuv red;
    };
    // Luma of pure red in limited range is 16 + 219 * 0.2126 = 62.6, so 63, for BT.709, and 16 +
    // 219 * 0.299 = 81.5, stored as 81, for BT.601. In full range it is 255 * 0.2126 = 54, and V
    // is capped at 255.
    const std::vector<Case> cases = {
        {"BT.709 limited", 64, 36, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, {63, 102, 240}},
        {"BT.601 limited", 64, 36, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, {81, 90, 240}},
        {"BT.709 full", 64, 36, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG, {54, 99, 255}},
        {"untagged HD is BT.709", 1280, 720, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, {63, 102, 240}},
        {"untagged SD is BT.601", 64, 36, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, {81, 90, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The overlay is a quarter of the clip's size in both directions, so it is scaled up
        // without changing shape and fitted stays false.
        const OverlayPlanes planes =
            make_overlay_planes(filled(c.w / 4, c.h / 4, 255, 0, 0, 255), {c.w, c.h, {}, c.colorspace, c.range});
        EXPECT_FALSE(planes.fitted);
        AVFrame* f = grey_frame(c.w, c.h, 100);
        blend_overlay(f, planes, 1.0);
        EXPECT_EQ(at(f, c.w / 2, c.h / 2), c.red);
        av_frame_free(&f);
    }
}

TEST(OverlayPlanes, HalfCoverAndHalfFadeMixWithTheFrame) {
    // Half-transparent white over grey 100, in BT.601 limited: (235 + 100) / 2.
    const OverlayPlanes planes = make_overlay_planes(filled(16, 16, 255, 255, 255, 128), {16, 16, {}, 0, 0});
    AVFrame* f = grey_frame(16, 16, 100);
    // Cover is 128 / 255, so luma is 100 + 135 * 0.502 = 168. At half strength the cover halves to
    // 0.251, giving 134. Blending changes the frame in place, hence a fresh one for the second
    // check.
    blend_overlay(f, planes, 1.0);
    EXPECT_EQ(at(f, 5, 5), (Yuv{168, 128, 128}));
    AVFrame* g = grey_frame(16, 16, 100);
    blend_overlay(g, planes, 0.5);
    EXPECT_EQ(at(g, 5, 5), (Yuv{134, 128, 128}));
    av_frame_free(&f);
    av_frame_free(&g);
}

TEST(OverlayPlanes, StrengthHoldsThenFades) {
    EXPECT_DOUBLE_EQ(overlay_strength(0.0, 2.0, 0.4), 1.0);
    EXPECT_DOUBLE_EQ(overlay_strength(2.0, 2.0, 0.4), 1.0);
    // A quarter of the fade has passed: 1 - 0.1 / 0.4 = 0.75.
    EXPECT_NEAR(overlay_strength(2.1, 2.0, 0.4), 0.75, 1e-9);
    EXPECT_DOUBLE_EQ(overlay_strength(2.4, 2.0, 0.4), 0.0);
    EXPECT_DOUBLE_EQ(overlay_strength(2.01, 2.0, 0.0), 0.0);  // no fade: cut
}

TEST(OverlayPlanes, ADifferentShapeIsFittedInsideCentred) {
    // An opaque 9:16 canvas on a square clip: 36 wide, centred, 64 high.
    const OverlayPlanes planes = make_overlay_planes(filled(9, 16, 255, 255, 255, 255), {64, 64, {}, 0, 0});
    // The scale is the smaller of 64 / 9 and 64 / 16, so 4. The width becomes 36, the margin (64 -
    // 36) / 2 = 14, and x1 = 50 is one past the last column.
    EXPECT_TRUE(planes.fitted);
    EXPECT_EQ(planes.x0, 14);
    EXPECT_EQ(planes.x1, 50);
    EXPECT_EQ(planes.y0, 0);
    EXPECT_EQ(planes.y1, 64);
    EXPECT_EQ(fitted_hint(1080, 1920, 64, 64), QStringLiteral("视频画面 64×64 与画布 1080×1920 比例不同，贴片已等比缩放居中"));
}

}  // namespace
}  // namespace lt
