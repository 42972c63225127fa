// The composition draws each element through a layer cut to the element's reach; the reference
// draws through layers of the whole canvas. Both must agree pixel for pixel.
#include "reference_compose.h"
#include "render/compose.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace lt;

namespace {

// One scene for both renderers. change edits the parameters after the common tags and seal text
// are set, so it can replace those too. name appears in failure messages.
struct Case {
    const char* name;
    std::function<void(ComposeParams&)> change;
    const char* main_title;
    const char* sub_title;
};

// Resizes the canvas and keeps both anchors at the same fraction of its width and height: an
// anchor at half the width lands on x = 180 when w is 360. The fractions must be taken before w
// and h are overwritten, and the results are cut to whole pixels.
ComposeParams small_canvas(ComposeParams p, int w, int h) {
    const double xr = p.main_center_x / double(p.w), yr = p.main_center_y / double(p.h);
    const double bxr = p.bottom_cx / double(p.w), byr = p.bottom_cy / double(p.h);
    p.w = w, p.h = h;
    p.main_center_x = int(w * xr), p.main_center_y = int(h * yr);
    p.bottom_cx = int(w * bxr), p.bottom_cy = int(h * byr);
    return p;
}

const Case cases[] = {
    {"defaults", [](ComposeParams&) {}, "长安十二时辰", "大唐风云录"},
    {"left edge, negative anchor, horizontal",
     [](ComposeParams& p) {
         // Resizing comes first because it recomputes the anchors; the values set on the next line
         // would otherwise be scaled away.
         p = small_canvas(p, 360, 640);
         p.horizontal = true, p.main_center_x = 0, p.bottom_cx = 0;
     },
     "春风 十里不如你", "副标题在左"},
    {"right and bottom edges",
     [](ComposeParams& p) {
         p = small_canvas(p, 360, 640);
         // x = 360 and y = 640 are one past the last column and row, so the anchors sit just
         // outside the pixels.
         p.main_center_x = 360, p.main_center_y = 640, p.bottom_cx = 360, p.bottom_cy = 640;
     },
     "长安《月》…", "第二行"},
    {"top edge and beyond",
     [](ComposeParams& p) {
         p = small_canvas(p, 300, 500);
         p.main_center_y = 0, p.bottom_cy = 0, p.bottom_cx = 5;
     },
     "江南烟雨", "小桥流水"},
    {"semi-transparent fill and stroke, wide strokes",
     [](ComposeParams& p) {
         p = small_canvas(p, 400, 700);
         // With partly transparent paint, a pixel covered twice or blended in another order gets a
         // different value, which opaque colours would hide.
         p.main_fill = {250, 200, 40, 120}, p.main_stroke_color = {20, 40, 200, 90}, p.main_stroke = 10;
         p.bottom_stroke = 5, p.bottom_stroke_color = {0, 120, 0, 60}, p.small_fill = {255, 0, 255, 180};
     },
     "半透", "描边"},
    {"shadows off, no stroke",
     [](ComposeParams& p) {
         p = small_canvas(p, 400, 700);
         p.main_shadow = false, p.bottom_shadow = false, p.main_stroke = 0, p.bottom_stroke = 0;
     },
     "无影", ""},
    {"opaque shadows, stroke colour equal to fill",
     [](ComposeParams& p) {
         p = small_canvas(p, 400, 700);
         // The stroke takes whatever fill the parameters hold by now, so text and outline cannot
         // be told apart by colour.
         p.main_shadow_alpha = 255, p.bottom_shadow_alpha = 255, p.main_stroke_color = p.main_fill;
     },
     "同色", "   "},
    {"empty texts",
     [](ComposeParams& p) {
         p = small_canvas(p, 300, 400);
         // The common tags were set before this runs, so they have to be cleared here to leave the
         // groups without them.
         p.left_tag.clear(), p.right_tag.clear();
     },
     "", "只有副标题"},
    {"seal taller than its text, round ends",
     [](ComposeParams& p) {
         p = small_canvas(p, 500, 800);
         // A radius of 80 is more than half of the 120 width, so the corners cannot have it in
         // full.
         p.seal_w = 120, p.seal_h = 400, p.seal_r = 80, p.seal_text = QStringLiteral("印");
     },
     "印章", ""},
    {"seal text taller than the seal",
     [](ComposeParams& p) {
         p = small_canvas(p, 500, 800);
         // Text of size 93 goes into a seal only 20 high, and radius 0 gives square corners.
         p.small_size = 120, p.seal_font_size = 93, p.sub_font_size = 98, p.seal_w = 40, p.seal_h = 20, p.seal_r = 0;
     },
     "大字", "副"},
    {"tiny canvas, everything overhangs",
     [](ComposeParams& p) {
         p = small_canvas(p, 200, 200);
         // A single character of size 300 is already larger than the 200 by 200 canvas, so the
         // layers are cut on several sides.
         p.main_size = 300, p.horizontal = true;
     },
     "满屏大字", "溢出"},
    {"mixed faces and colour emoji, vertical",
     [](ComposeParams& p) {
         p = small_canvas(p, 500, 900);
         // The tag and the seal also get characters from other faces, so mixed faces are compared
         // in the small elements as well as in the titles.
         p.main_size = 90, p.left_tag = QStringLiteral("第1集♥"), p.seal_text = QStringLiteral("✨"),
         p.right_tag = QStringLiteral("🇨🇳");
     },
     "爆笑✨🔥\u2764\uFE0F", "副标题♪▶🎵"},
    {"mixed faces, horizontal, semi-transparent, over the edge",
     [](ComposeParams& p) {
         // A main anchor 30 pixels from the left puts part of the large horizontal title outside
         // the canvas, with transparent paint over mixed faces.
         p = small_canvas(p, 400, 600);
         p.horizontal = true, p.main_size = 120, p.main_center_x = 30;
         p.main_fill = {250, 200, 40, 120}, p.main_stroke = 6, p.main_stroke_color = {20, 40, 200, 90};
     },
     "第1集♥🔥e\u0301", "♪"},
    {"groups off", [](ComposeParams& p) { p = small_canvas(p, 300, 300), p.draw_main = false, p.draw_bottom = false; },
     "不画", "不画"},
};

}  // namespace

TEST(FastPath, SamePixelsAndMetaAsFullCanvasLayers) {
    for (const Case& c : cases) {
        ComposeParams p;
        p.seal_text = QStringLiteral("拾光");
        p.left_tag = QStringLiteral("国风");
        p.right_tag = QStringLiteral("首秒");
        // This runs after the defaults above so that a case has the last word.
        c.change(p);
        const QString main = QString::fromUtf8(c.main_title), sub = QString::fromUtf8(c.sub_title);
        const Overlay fast = _compose_overlay(p, main, sub);
        const Overlay ref = reference::compose_full_canvas(p, main, sub);
        // The meta data must agree too; equal pixels alone are not enough.
        EXPECT_EQ(fast.meta, ref.meta) << c.name;
        // Both images are read with one index below, so a difference in width has to end the test
        // first.
        ASSERT_EQ(fast.image.width(), ref.image.width()) << c.name;
        std::size_t differing = 0, drawn = 0;
        // Each step is one pixel of four bytes. Any differing byte counts the pixel once, and
        // drawn counts the reference pixels whose alpha, the fourth byte, is not zero.
        for (std::size_t i = 0; i < fast.image.byte_size(); i += 4) {
            differing += std::memcmp(fast.image.data() + i, ref.image.data() + i, 4) != 0;
            drawn += ref.image.data()[i + 3] != 0;
        }
        EXPECT_EQ(differing, 0u) << c.name;
        // Two blank images would agree as well, so something must have been drawn. Only the case
        // with both groups off is excused.
        if (p.draw_main || p.draw_bottom) {
            EXPECT_GT(drawn, 0u) << c.name;
        }
    }
}
