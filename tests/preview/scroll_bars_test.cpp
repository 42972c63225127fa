// The preview's scroll bars: none for a picture that fits its box, one or both where it does not.
#include "preview/preview_transform.h"
#include "preview/scroll_bars.h"

#include <gtest/gtest.h>

namespace lt {
namespace {

TEST(ScrollBars, OnlyWhereThePictureDoesNotFit) {
    struct Case {
        const char* what;
        QSize box, picture;
        ScrollBars bars;
    };
    // The thickness a bar takes from the visible area: a horizontal one costs height, a vertical
    // one width. A 900x510 picture in a 720x520 box needs the horizontal bar, which leaves 505
    // rows; 510 no longer fits, so the vertical bar follows and leaves 705 columns. In the 10x10
    // box 10 - 15 would be negative, and the visible size stops at 0.
    const int bar = 15;
    const Case cases[] = {
        {"a 9:16 canvas fitted into 324x576", QSize(324, 576), QSize(324, 576), {false, false, QSize(324, 576)}},
        {"narrower than the box", QSize(324, 576), QSize(292, 520), {false, false, QSize(324, 576)}},
        {"1:1 in a portrait box: both", QSize(324, 576), QSize(1080, 1920), {true, true, QSize(309, 561)}},
        {"only too wide, with room under the bar", QSize(720, 520), QSize(900, 400), {true, false, QSize(720, 505)}},
        {"too wide, and the bar takes the last rows", QSize(720, 520), QSize(900, 510), {true, true, QSize(705, 505)}},
        {"only too tall", QSize(720, 520), QSize(600, 900), {false, true, QSize(705, 520)}},
        {"too tall, and the bar takes the last columns", QSize(720, 520), QSize(710, 900), {true, true, QSize(705, 505)}},
        {"a box thinner than a bar", QSize(10, 10), QSize(20, 20), {true, true, QSize(0, 0)}},
    };
    for (const Case& c : cases) EXPECT_EQ(scroll_bars_for(c.box, c.picture, bar), c.bars) << c.what;
}

TEST(ScrollBars, EveryOfferedBoxFitsA916CanvasWithoutBars) {
    // The first three boxes are exactly 9:16, so a fitted size rounded up by a single pixel would
    // bring up one bar, and the room that bar takes would bring up the other.
    for (const QSize box : {QSize(324, 576), QSize(405, 720), QSize(540, 960), QSize(720, 520), QSize(980, 720)}) {
        const PreviewTransform t = preview_transform_for(1080, 1920, box.width(), box.height(), false);
        const ScrollBars bars = scroll_bars_for(box, QSize(t.disp_w, t.disp_h), 15);
        EXPECT_FALSE(bars.horizontal || bars.vertical) << box.width() << "x" << box.height();
        EXPECT_EQ(bars.visible, box);
    }
}

}  // namespace
}  // namespace lt
