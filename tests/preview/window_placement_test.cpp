// Where the preview window opens: beside the main window when the screen has room, else where
// it covers the least of it, never off the screen.
#include "preview/window_placement.h"

#include <gtest/gtest.h>

namespace lt {
namespace {

TEST(WindowPlacement, BesideTheMainWindowWhenThereIsRoomElseCoveringTheLeast) {
    struct Case {
        const char* what;
        QRect main;
        QRect keep_clear;
        QSize size;
        QRect available;
        QPoint at;
    };
    const QRect none;
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 980, 960), none, QSize(560, 700), QRect(0, 0, 1920, 1040), QPoint(988, 0)},
        {"room only on the left", QRect(900, 40, 980, 960), none, QSize(560, 700), QRect(0, 0, 1920, 1040),
         QPoint(332, 40)},
        {"low main window: the top stays on the screen", QRect(0, 500, 900, 500), none, QSize(560, 700),
         QRect(0, 0, 1920, 1040), QPoint(908, 340)},
        {"laptop: the bottom-right corner, over the least of the form", QRect(0, 0, 980, 728), none, QSize(740, 660),
         QRect(0, 0, 1366, 768), QPoint(626, 108)},
        {"laptop with the run row and log below: the top-right corner, over the form only", QRect(0, 0, 980, 728),
         QRect(0, 497, 980, 231), QSize(740, 480), QRect(0, 0, 1366, 768), QPoint(626, 0)},
        {"nothing keeps the run row clear: the least of it", QRect(0, 0, 980, 728), QRect(0, 497, 980, 231),
         QSize(740, 660), QRect(0, 0, 1366, 768), QPoint(626, 0)},
        {"a panel on the left", QRect(60, 0, 980, 728), none, QSize(400, 700), QRect(60, 0, 1306, 768), QPoint(966, 68)},
        {"bigger than the screen: its top-left corner stays in view", QRect(0, 0, 980, 728), none, QSize(1500, 900),
         QRect(0, 0, 1366, 768), QPoint(0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(place_beside(c.main, c.keep_clear, c.size, c.available), c.at) << c.what;
}

TEST(WindowPlacement, TheLargestFrameWithRoomBesideTheMainWindow) {
    const QRect laptop(0, 0, 1366, 768);
    const QRect main(0, 0, 980, 728);
    // The portrait boxes' frames, a title bar included, as a preview window takes them.
    const QList<QSize> frames{QSize(360, 710), QSize(441, 854), QSize(576, 1070)};
    EXPECT_EQ(largest_fitting_beside(main, frames, laptop), 0);
    EXPECT_EQ(largest_fitting_beside(QRect(0, 0, 980, 960), frames, QRect(0, 0, 1920, 1040)), 1);
    EXPECT_EQ(largest_fitting_beside(QRect(0, 0, 1100, 728), frames, laptop), std::nullopt);
    EXPECT_TRUE(fits_beside(main, frames[0], laptop));
    EXPECT_FALSE(fits_beside(main, frames[1], laptop));
}

}  // namespace
}  // namespace lt
