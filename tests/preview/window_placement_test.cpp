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
        QSize size;
        QRect available;
        QPoint at;
    };
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 980, 960), QSize(560, 700), QRect(0, 0, 1920, 1040), QPoint(988, 0)},
        {"room only on the left", QRect(900, 40, 980, 960), QSize(560, 700), QRect(0, 0, 1920, 1040), QPoint(332, 40)},
        {"low main window: the top stays on the screen", QRect(0, 500, 900, 500), QSize(560, 700),
         QRect(0, 0, 1920, 1040), QPoint(908, 340)},
        {"laptop: the bottom-right corner, over the least of the form", QRect(0, 0, 980, 728), QSize(740, 660),
         QRect(0, 0, 1366, 768), QPoint(626, 108)},
        {"a panel on the left", QRect(60, 0, 980, 728), QSize(400, 700), QRect(60, 0, 1306, 768), QPoint(966, 68)},
        {"bigger than the screen: its top-left corner stays in view", QRect(0, 0, 980, 728), QSize(1500, 900),
         QRect(0, 0, 1366, 768), QPoint(0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(place_beside(c.main, c.size, c.available), c.at) << c.what;
}

}  // namespace
}  // namespace lt
