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
    for (const Case& c : cases) EXPECT_EQ(place_beside(c.main, QList<QRect>{c.keep_clear}, c.size, c.available), c.at) << c.what;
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

TEST(WindowPlacement, AFirstPreviewCountsTheWindowManagersFrames) {
    // A 1366x768 screen with a 28-pixel panel at the bottom. The main window's client area is
    // 980x700; the preview's client areas of the three portrait boxes, with their controls.
    const QRect available(0, 0, 1366, 740);
    const QList<QSize> clients{QSize(340, 650), QSize(421, 794), QSize(556, 1034)};
    struct Case {
        const char* what;
        FrameMargins margins;
        QPoint main_at;  // where the window manager put the main window's frame
        qsizetype frame;
        QPoint at;
        QPoint main_moved_to;  // where the main window's frame goes to make room
        bool rows_clear;       // the run row and the 样式 row stay uncovered
    };
    const FrameMargins none, openbox{1, 20, 1, 5}, thick{12, 40, 12, 12};
    const Case cases[] = {
        {"no window manager: the small box beside", none, QPoint(0, 0), 0, QPoint(988, 0), QPoint(0, 0), true},
        {"title bar and borders: still beside, moved by the frame", openbox, QPoint(0, 0), 0, QPoint(990, 0),
         QPoint(0, 0), true},
        {"main window centred by the window manager: it moves left, the least, to make room on its right",
         openbox, QPoint(192, 0), 0, QPoint(1024, 0), QPoint(34, 0), true},
        {"main window nearer the right edge: it moves right to make room on its left", openbox, QPoint(300, 30), 0,
         QPoint(0, 30), QPoint(350, 30), true},
        {"thick frames leave no room beside even moved: at the screen's edge, over the main window's frame only",
         thick, QPoint(0, 0), 0, QPoint(1002, 0), QPoint(0, 0), true},
    };
    for (const Case& c : cases) {
        const QRect main(c.main_at, frame_size(QSize(980, 700), c.margins));
        // The run row and the log at the bottom of the main window's client area; the 样式 row above them.
        const int client_top = main.top() + c.margins.top, client_left = main.left() + c.margins.left;
        const QList<QRect> keep_clear{QRect(client_left, client_top + 470, 980, 230), QRect(client_left, client_top + 420, 980, 30)};
        QList<QSize> frames;
        for (const QSize& client : clients) frames << frame_size(client, c.margins);
        const PreviewPlace place = place_first_preview(main, keep_clear, frames, available);
        EXPECT_EQ(place.frame, c.frame) << c.what;
        EXPECT_EQ(place.at, c.at) << c.what;
        EXPECT_EQ(place.main_at, c.main_moved_to) << c.what;
        const QRect preview(place.at, frames[place.frame]);
        const QRect moved_main(place.main_at, main.size());
        const int dx = place.main_at.x() - main.x();
        QList<QRect> moved_rows;
        for (const QRect& r : keep_clear) moved_rows << r.translated(dx, 0);
        EXPECT_TRUE(available.contains(preview)) << c.what;
        EXPECT_TRUE(moved_main.left() >= available.left() && moved_main.right() <= available.right()) << c.what;
        EXPECT_EQ(covers_any(preview, moved_rows), !c.rows_clear) << c.what;
    }
}

TEST(WindowPlacement, AStoredPlaceOverTheRunRowIsTheOnlyFrameOffered) {
    // Stored beside a main window that the window manager now centres: the main window makes
    // room again, and the preview keeps its box.
    const QRect available(0, 0, 1366, 768);
    const QRect main(192, 0, 982, 753);
    const QList<QRect> keep_clear{QRect(193, 520, 980, 230)};
    const QList<QSize> stored{QSize(360, 700)};
    ASSERT_TRUE(covers_any(QRect(QPoint(990, 20), stored[0]), keep_clear));
    const PreviewPlace place = place_first_preview(main, keep_clear, stored, available);
    EXPECT_EQ(place.main_at, QPoint(16, 0));
    EXPECT_EQ(place.at, QPoint(1006, 0));
}

TEST(WindowPlacement, WhenEveryPlaceCoversTheRowsTheSmallestCoversTheLeast) {
    const QRect available(0, 0, 1366, 740);
    const QRect main(0, 0, 1366, 740);  // maximised
    const QList<QRect> keep_clear{QRect(0, 500, 1366, 240)};
    const QList<QSize> frames{QSize(342, 675), QSize(423, 819)};
    const PreviewPlace place = place_first_preview(main, keep_clear, frames, available);
    EXPECT_EQ(place.frame, 0);
    EXPECT_EQ(place.at, QPoint(1024, 0));
    EXPECT_EQ(place.main_at, QPoint(0, 0));  // no room beside a maximised window, wherever it stood
}

}  // namespace
}  // namespace lt
