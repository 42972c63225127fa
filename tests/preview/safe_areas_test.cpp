// Safe areas: the bands' rectangles on a portrait and on other canvases, which element enters
// which band, and the line the preview shows for it.
#include "preview/safe_areas.h"

#include <gtest/gtest.h>

namespace lt {
namespace {

// One canvas size with the three rectangles it must give; the bottom and right bands may overlap,
// as at 1080x1920, where the right band ends at row 1536 and the bottom one starts at 1440.
struct BandCase {
    int w, h;
    QRect top, bottom, right;
};

TEST(SafeAreas, BandRectanglesScaleWithTheCanvas) {
    const BandCase cases[] = {
        // 9 % of 1920 is 172.8, 16 % of 1080 is 172.8: both round to 173.
        {1080, 1920, QRect(0, 0, 1080, 173), QRect(0, 1440, 1080, 480), QRect(907, 768, 173, 768)},
        {720, 1280, QRect(0, 0, 720, 115), QRect(0, 960, 720, 320), QRect(605, 512, 115, 512)},
        // Landscape: the same fractions of its own width and height.
        {1920, 1080, QRect(0, 0, 1920, 97), QRect(0, 810, 1920, 270), QRect(1613, 432, 307, 432)},
        {1080, 1080, QRect(0, 0, 1080, 97), QRect(0, 810, 1080, 270), QRect(907, 432, 173, 432)},
    };
    // The bands are read by index, so the order Top, Bottom, Right is checked along with the
    // rectangles.
    for (const BandCase& c : cases) {
        const auto bands = safe_band_areas(c.w, c.h);
        EXPECT_EQ(bands[0].band, SafeBand::Top);
        EXPECT_EQ(bands[0].rect, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(bands[1].band, SafeBand::Bottom);
        EXPECT_EQ(bands[1].rect, c.bottom) << c.w << "x" << c.h;
        EXPECT_EQ(bands[2].band, SafeBand::Right);
        EXPECT_EQ(bands[2].rect, c.right) << c.w << "x" << c.h;
    }
}

// Puts one box in both main_ink and main_box, on the 1080x1920 canvas whose bands the first test
// lists.
OverlayMeta portrait(std::optional<Box> main_ink, std::optional<Box> bottom) {
    OverlayMeta m;
    m.canvas_w = 1080;
    m.canvas_h = 1920;
    m.main_ink = main_ink;
    m.main_box = main_ink;
    m.bottom_box = bottom;
    return m;
}

TEST(SafeAreas, WhichElementEntersWhichBand) {
    struct Case {
        const char* name;
        OverlayMeta meta;
        QString notice;
    };
    // Edges are half-open. The top band holds rows 0 to 172, so ink from 173 is clear and ink from
    // 172 is in. The right band starts at column 907 and row 768: a bar of columns 800 to 950
    // reaches it, but one whose y1 is 768 ends just above. A bar from 1439 to 1500 crosses row
    // 1440 into the bottom band.
    const Case cases[] = {
        {"both clear", portrait(Box{400, 300, 680, 1000}, Box{400, 1100, 680, 1200}), QString()},
        {"nothing drawn", portrait(std::nullopt, std::nullopt), QString()},
        {"ink ends where the top band ends", portrait(Box{400, 173, 680, 1000}, std::nullopt), QString()},
        {"one pixel into the top band", portrait(Box{400, 172, 680, 1000}, std::nullopt),
         QStringLiteral("安全区：主标题进入顶部区（状态栏、标签）")},
        {"bar in the button column", portrait(std::nullopt, Box{800, 1100, 950, 1200}),
         QStringLiteral("安全区：底部条进入右侧区（点赞、评论、分享）")},
        {"bar right of the button column's edge but above it", portrait(std::nullopt, Box{800, 700, 1000, 768}), QString()},
        {"title in two bands, bar in the bottom band",
         portrait(Box{950, 1300, 1060, 1500}, Box{400, 1439, 680, 1500}),
         QStringLiteral("安全区：主标题进入底部区（文案、音乐、账号）；主标题进入右侧区（点赞、评论、分享）；"
                        "底部条进入底部区（文案、音乐、账号）")},
        {"an empty ink box enters nothing", portrait(Box{10, 10, 10, 10}, std::nullopt), QString()},
    };
    // QString() equals any empty string, so a clear layout passes whether its notice is null or
    // empty.
    for (const Case& c : cases) EXPECT_EQ(safe_area_notice(safe_area_hits(c.meta)), c.notice) << c.name;
}

}  // namespace
}  // namespace lt
