// The window and its preview on a 1366 x 768 laptop screen (this executable's only screen):
// the main window fits, and the preview's first opening finds room beside it.
#include "app/preview_controller.h"
#include "app/preview_window.h"
#include "app_fixture.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

namespace lt::test {
namespace {

// SetUp only checks the screen and does not start the window, since each test first stores its own
// settings. A failed ASSERT there keeps the test body from running, so no position is judged on a
// screen of another size.
class LaptopScreenTest : public AppTest {
protected:
    QTemporaryDir tmp;

    void SetUp() override {
        // ctest gives this executable a screen of its own; run alone, it would see another.
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
    }

    void start_with_a_title(const StickerConfig& cfg) {
        store_with_a_title(cfg, tmp);
        start_shown();
        // At the left edge the 980 px wide window leaves 1366 - 980 = 386 px to its right, the
        // room the tests reckon with.
        app->move(0, 0);
        QCoreApplication::processEvents();
    }

    // ASSERT macros cannot be used in a function that returns a value, so this one only expects
    // the window and the callers assert on the result. It waits for exposure because the tests
    // read the geometry next.
    QWidget* open_preview() {
        app->preview().open_preview_window();
        QWidget* win = app->preview().preview_window();
        EXPECT_NE(win, nullptr);
        if (win) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
        }
        return win;
    }

    // In global coordinates, so that it can be compared with the preview's frameGeometry.
    QRect run_panel() const {
        const QWidget* panel = find<QWidget>(QStringLiteral("run_panel"));
        return QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    }
};

TEST_F(LaptopScreenTest, AFirstPreviewOfAPortraitCanvasOpensBesideTheWindowAtTheLargestPortraitBoxWithRoom) {
    start_with_a_title(StickerConfig{});
    EXPECT_EQ(app->size(), QSize(980, 728));
    QWidget* win = open_preview();
    ASSERT_NE(win, nullptr);
    // 324x576 has the 9:16 shape and fits the 386 px beside the window. The box picked is also
    // written to the configuration.
    EXPECT_EQ(app->preview().size_combo()->currentText(), QStringLiteral("324x576"));
    EXPECT_EQ(app->context().cfg.preview_box_w, 324);
    EXPECT_EQ(app->context().cfg.preview_box_h, 576);
    EXPECT_FALSE(win->frameGeometry().intersects(app->frameGeometry()));
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(win->frameGeometry()));
    // QRect::right() is x + width - 1, so a greater x means the preview starts past the last
    // column of the main window.
    EXPECT_GT(win->x(), app->frameGeometry().right());
}

TEST_F(LaptopScreenTest, AStoredPlaceKeepsTheBoxTheUserChose) {
    StickerConfig cfg;
    cfg.preview_box_w = 720;
    cfg.preview_box_h = 520;
    // The text is width x height + x + y. 990 + 754 = 1744 lies past the 1366 px screen, yet the
    // stored position is kept.
    cfg.preview_geometry = QStringLiteral("754x600+990+20");  // beside the main window, as the user left it
    start_with_a_title(cfg);
    QWidget* win = open_preview();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(app->preview().size_combo()->currentText(), QStringLiteral("720x520"));
    EXPECT_EQ(win->pos(), QPoint(990, 20));
}

TEST_F(LaptopScreenTest, AStoredPlaceOverTheRunRowMovesOffIt) {
    StickerConfig cfg;
    cfg.preview_box_w = 324;
    cfg.preview_box_h = 576;
    // This place spans x 300 to 660 and y 60 to 760, so it lies over the main window and reaches
    // down to the run panel at its foot.
    cfg.preview_geometry = QStringLiteral("360x700+300+60");  // stored while the main window stood elsewhere
    start_with_a_title(cfg);
    QWidget* win = open_preview();
    ASSERT_NE(win, nullptr);
    const QWidget* run_panel = app->findChild<QWidget*>(QStringLiteral("run_panel"));
    ASSERT_NE(run_panel, nullptr);
    EXPECT_FALSE(win->frameGeometry().intersects(QRect(run_panel->mapToGlobal(QPoint(0, 0)), run_panel->size())));
    EXPECT_EQ(app->preview().size_combo()->currentText(), QStringLiteral("324x576"));
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(win->frameGeometry()));
}

TEST_F(LaptopScreenTest, WithoutRoomBesideThePreviewCoversTheFormRatherThanTheRunRow) {
    // A square canvas takes the landscape boxes, none of which has room beside the window.
    StickerConfig cfg;
    cfg.canvas_w = 720;
    cfg.canvas_h = 720;
    // 560 px is wider than the 386 px beside the window, so the preview has to overlap it
    // somewhere.
    cfg.preview_box_w = 560;
    cfg.preview_box_h = 400;
    start_with_a_title(cfg);
    QWidget* win = open_preview();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(app->preview().size_combo()->currentText(), QStringLiteral("560x400"));
    EXPECT_FALSE(win->frameGeometry().intersects(run_panel()));
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(win->frameGeometry()));
}

TEST_F(LaptopScreenTest, TheVideoRowShowsWholeWithoutAHorizontalScrollBar) {
    start_with_a_title(StickerConfig{});
    auto* scroller = find<QScrollArea>(QStringLiteral("page_scroller"));
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    // Both rectangles are mapped to the main window, so that contains compares like with like.
    const QRect viewport(scroller->viewport()->mapTo(app.get(), QPoint(0, 0)), scroller->viewport()->size());
    for (const char* name : {"var_video_dir", "btn_pick_video_dir", "btn_clear_video_dir", "var_opening", "var_fade",
                             "var_reencode_all"}) {
        auto* w = find<QWidget>(QString::fromLatin1(name));
        const QRect r(w->mapTo(app.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(viewport.contains(r)) << name;
        // A control whose maximum width is below its size hint may be as narrow as that maximum.
        EXPECT_GE(w->width(), std::min(w->minimumSizeHint().width(), w->maximumWidth())) << name;
    }
    EXPECT_GE(find<QWidget>(QStringLiteral("var_video_dir"))->width(), 200) << "room to read a folder's path";
}

}  // namespace
}  // namespace lt::test
