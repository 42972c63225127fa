// Display matrices as the pixel transforms of a small frame: every quarter turn and mirroring.
#include "video/display_matrix.h"

#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavutil/display.h>
}

namespace lt {
namespace {

// A 3 × 2 frame whose red channel numbers its pixels 1..6 row by row.
Image numbered() {
    Image img(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            img.row(y)[x * 4] = static_cast<std::uint8_t>(1 + y * 3 + x);
            img.row(y)[x * 4 + 3] = 255;
        }
    return img;
}

std::vector<std::vector<int>> numbers(const Image& img) {
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < img.height(); ++y) {
        rows.emplace_back();
        for (int x = 0; x < img.width(); ++x) rows.back().push_back(img.row(y)[x * 4]);
    }
    return rows;
}

// The matrix's turning part (a, b; c, d) in units; shown (X, Y) = (a·x + c·y, b·x + d·y).
struct MatrixCase {
    const char* name;
    int a, b, c, d;
    std::vector<std::vector<int>> shown;
};

TEST(DisplayMatrix, EveryTurnAndMirroringOfASmallFrame) {
    // As FFmpeg's own command turns them (transpose clock / cclock, hflip, vflip, …).
    const std::vector<MatrixCase> cases = {
        {"none", 1, 0, 0, 1, {{1, 2, 3}, {4, 5, 6}}},
        {"clockwise quarter (phone portrait)", 0, 1, -1, 0, {{4, 1}, {5, 2}, {6, 3}}},
        {"counterclockwise quarter", 0, -1, 1, 0, {{3, 6}, {2, 5}, {1, 4}}},
        {"half turn", -1, 0, 0, -1, {{6, 5, 4}, {3, 2, 1}}},
        {"mirrored (front camera)", -1, 0, 0, 1, {{3, 2, 1}, {6, 5, 4}}},
        {"upside down mirror", 1, 0, 0, -1, {{4, 5, 6}, {1, 2, 3}}},
        {"quarter turn and mirror: transposed", 0, 1, 1, 0, {{1, 4}, {2, 5}, {3, 6}}},
        {"quarter turn and mirror: the other diagonal", 0, -1, -1, 0, {{6, 3}, {5, 2}, {4, 1}}},
    };
    const Image stored = numbered();
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t m[9] = {c.a << 16, c.b << 16, 0, c.c << 16, c.d << 16, 0, 0, 0, 1 << 30};
        const PixelTransform t = transform_from_display_matrix(m);
        const Image shown = to_shown(stored, t);
        EXPECT_EQ(numbers(shown), c.shown);
        EXPECT_EQ(to_stored(shown, t), stored);  // an upright overlay lands where the frame's pixels are
    }
}

TEST(DisplayMatrix, NoMatrixOrAnOddAngleLeavesTheFrameAsStored) {
    EXPECT_TRUE(transform_from_display_matrix(nullptr).identity());
    std::int32_t m[9];
    av_display_rotation_set(m, 30);
    EXPECT_TRUE(transform_from_display_matrix(m).identity());
}

}  // namespace
}  // namespace lt
