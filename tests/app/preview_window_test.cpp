// The preview window driven headless: opening, fitting, the background, dragging with the
// mouse, the box size and 1:1 mode, the safe-area guides, and the stored geometry.
#include "preview/background_cache.h"
#include "app/preview_canvas.h"
#include "app/preview_controller.h"
#include "app/preview_window.h"
#include "preview/safe_areas.h"
#include "preview/window_geometry_text.h"
#include "settings/cfg_fields.h"
#include "settings/form_init.h"
#include "titles/batch_run.h"

#include "support/recording_ui.h"
#include "support/encoded_text.h"
#include "support/temp_home.h"
#include "support/test_clips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace lt {
namespace {

using test::read_file;
using test::write_file;

// Runs a real PreviewController against a temporary home, a recording UI and one title file that
// is already selected. Tests put values into ctx.cfg or ctx.form, call the controller, and read
// back the canvas, the transform, the overlay boxes, the form fields, the log and the settings
// file. A value in ctx.cfg that the window takes up when it opens, such as the box size or 1:1
// mode, has to be set before open_preview_window. A form change made afterwards needs
// _refresh_preview to show.
class PreviewWindowTest : public testing::Test {
protected:
    // The member initialisers have already built the controller when this body runs, so ui,
    // cfg_path, the form and the title list reach it later through ctx. No settings file is
    // written here, which is what lets settings_written() tell whether the code under test saved.
    PreviewWindowTest() {
        ctx.ui = &ui;
        ctx.cfg_path = home.file(".title_sticker_cn_v1_5.json");
        form_from_cfg(ctx.cfg, ctx.form);
        title_path = write_file(home.file("titles/第01集.txt"), "山河故人\n一别经年 再回首\n");
        ctx._title_items = {title_path};
        // Row 0 is the title file just written. Tests for an empty preview reset this optional,
        // and others move it to another row.
        ui.selected_row = 0;
    }
    // The controller goes first, while the context and actions it was given still exist. A window
    // closed through deleteLater waits for an event loop that the test does not return to, so the
    // pending deletions are delivered by hand; otherwise its widgets would live on into the next
    // test.
    ~PreviewWindowTest() override {
        preview.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PreviewCanvas* canvas() { return preview->canvas(); }
    QWidget* viewport() { return preview->canvas()->viewport(); }
    QString field(const char* name) { return ctx.form.text(QString::fromLatin1(name)); }
    bool settings_written() { return QFileInfo::exists(ctx.cfg_path); }
    // Text that does not parse as JSON gives an empty object here, and a key that is absent reads
    // as 0. A test that expects a non-zero value therefore also proves that the key was stored.
    QJsonObject settings() { return QJsonDocument::fromJson(read_file(ctx.cfg_path)).object(); }

    // The point of the visible canvas area that shows overlay pixel p.
    QPoint viewport_point_of(Point p) {
        // Rounds up so that dividing by the scale and truncating does not land before p. At scale
        // 520/1920, x = 540 gives 146.25 and so 147, which maps back to 542; 146 would map back to
        // 539. The scroll offsets are taken off because mouse events carry viewport positions, not
        // positions in the picture. Needs an open preview with a transform.
        const double s = preview->preview_transform()->scale_total;
        return QPoint(static_cast<int>(std::ceil(p.x * s)), static_cast<int>(std::ceil(p.y * s))) -
               QPoint(canvas()->horizontalScrollBar()->value(), canvas()->verticalScrollBar()->value());
    }
    // Integer division drops a half pixel, which does not matter for a point meant to lie well
    // inside the box.
    static Point centre(const Box& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }

    // A video's frame is read off this thread; the refresh it then asks for runs here.
    void wait_for_background() {
        // Runs the event loop until the reading notice is gone, for at most 120 seconds, and
        // returns at once when no such notice is up. The notice also goes when the read fails, so
        // callers still have to check the picture or the log. A timeout is recorded as a failure
        // but does not stop the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->notice_text().contains("正在读取背景视频…"); }, 120000));
    }

    // Delivers the timer's own event directly, so a test need not sit out the interval. QTimer
    // stops a single-shot timer before it emits timeout, just as with a real expiry. The ASSERT
    // leaves this helper only, not the test that called it.
    void fire(QTimer& timer) {
        ASSERT_TRUE(timer.isActive());
        QTimerEvent ev(timer.timerId());
        QCoreApplication::sendEvent(&timer, &ev);
    }

    // Order matters from here on: members are built top to bottom and destroyed in reverse. The
    // context is there before the two action objects that refer to it, and the controller comes
    // after everything it is given. The temporary home outlives them all.
    test::TempHome home;
    test::RecordingUi ui;
    AppContext ctx;
    TitleListActions list{ctx};
    FormActions form_actions{ctx};
    std::unique_ptr<PreviewController> preview = std::make_unique<PreviewController>(ctx, list, form_actions, nullptr);
    QString title_path;
};

// The default 1080 x 1920 canvas in a 720 x 520 box is limited by height: 520 / 1920 = 0.2708 is
// smaller than 720 / 1080 = 0.6667. The width becomes 1080 * 0.2708 = 292.5, shown as 292, and the
// offsets stay 0 because the picture sits in the corner and is not centred.
TEST_F(PreviewWindowTest, FitsTheCanvasAtTheTopLeftOverTheDarkFill) {
    preview->open_preview_window();
    ASSERT_NE(preview->preview_window(), nullptr);
    EXPECT_EQ(preview->preview_window()->windowTitle(), "预览窗口");
    EXPECT_EQ(preview->size_combo()->currentText(), "720x520");
    EXPECT_FALSE(preview->original_check()->isChecked());

    ASSERT_TRUE(preview->preview_transform());
    EXPECT_EQ(*preview->preview_transform(), (PreviewTransform{1080, 1920, 520.0 / 1920.0, 292, 520, 0, 0}));
    EXPECT_EQ(canvas()->requested_size(), QSize(720, 520));
    EXPECT_EQ(viewport()->size(), QSize(720, 520));
    EXPECT_EQ(canvas()->scroll_region(), QSize(292, 520));
    EXPECT_EQ(canvas()->picture().size(), QSize(292, 520));
    ASSERT_TRUE(preview->overlay_meta());
    EXPECT_TRUE(preview->overlay_meta()->main_box.has_value());

    // Grabs what is painted, not the stored picture, so the area beside the picture can be checked
    // too. The pixel positions match widget positions as long as the device pixel ratio is 1.
    const QImage screen = viewport()->grab().toImage();
    EXPECT_EQ(screen.pixel(3, 3), qRgb(16, 16, 16));      // the empty fill, no background chosen
    EXPECT_EQ(screen.pixel(291, 519), qRgb(16, 16, 16));  // the picture's last pixel
    // Columns count from 0, so 291 is the last of the 292 picture columns and 292 is the first
    // that shows the canvas's own fill.
    EXPECT_EQ(screen.pixel(292, 10), qRgb(0x1f, 0x1f, 0x1f));
    EXPECT_EQ(screen.pixel(719, 519), qRgb(0x1f, 0x1f, 0x1f));
}

// Fitting may enlarge as well as shrink. The factor is the smaller of 560 / 200 = 2.8 and 400 /
// 200 = 2.0, so the 200 x 200 canvas is shown at 400 x 400 and 160 columns of the box stay free.
TEST_F(PreviewWindowTest, SmallCanvasIsEnlargedToFillTheBox) {
    ctx.cfg.preview_box_w = 560;
    ctx.cfg.preview_box_h = 400;
    ctx.form.set_text("var_w", "200");
    ctx.form.set_text("var_h", "200");
    preview->open_preview_window();
    ASSERT_TRUE(preview->preview_transform());
    EXPECT_EQ(*preview->preview_transform(), (PreviewTransform{200, 200, 2.0, 400, 400, 0, 0}));
    EXPECT_EQ(canvas()->picture().size(), QSize(400, 400));
    EXPECT_EQ(preview->size_combo()->currentText(), "560x400");
}

// A refresh puts a new picture into the canvas, and that must not throw the user back to the top
// left corner while they work on a detail.
TEST_F(PreviewWindowTest, OneToOneKeepsTheScrollPositionAcrossRefreshes) {
    ctx.cfg.preview_original = 1;
    preview->open_preview_window();
    EXPECT_TRUE(preview->original_check()->isChecked());
    ASSERT_TRUE(preview->preview_transform());
    EXPECT_EQ(*preview->preview_transform(), (PreviewTransform{1080, 1920, 1.0, 1080, 1920, 0, 0}));
    EXPECT_EQ(canvas()->scroll_region(), QSize(1080, 1920));

    // Both values are within reach: a 1080 x 1920 picture in a 720 x 520 box leaves at least 360
    // pixels to scroll across and 1400 down. A larger value would be clamped by the scroll bar and
    // the comparison below would fail.
    canvas()->horizontalScrollBar()->setValue(200);
    canvas()->verticalScrollBar()->setValue(700);
    // Moves the title so that the refresh has something new to draw.
    ctx.form.set_text("var_main_yr", "0.5");
    preview->_refresh_preview();
    EXPECT_EQ(canvas()->horizontalScrollBar()->value(), 200);
    EXPECT_EQ(canvas()->verticalScrollBar()->value(), 700);
}

// One draggable group: which overlay box it has, the two form fields that a drag rewrites, and the
// ratios those fields start from. The start ratios have to equal the configuration's defaults,
// since the expected texts are worked out from them.
struct GroupCase {
    const char* name;
    bool main;
    const char* x_field;
    const char* y_field;
    double start_x, start_y;
    // GoogleTest finds this by argument lookup and prints the case's name in its messages; without
    // it the struct would be shown as raw bytes.
    friend void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
};

class PreviewDrag : public PreviewWindowTest, public testing::WithParamInterface<GroupCase> {};

// Follows one drag through its three stages: the press picks the group, the motion rewrites its
// two fields and redraws, and the release ends the drag and saves.
TEST_P(PreviewDrag, RewritesOnlyThatGroupsFieldsAndSavesOnRelease) {
    const GroupCase& g = GetParam();
    // One column: automatic columns may break differently as the title nears the bar.
    ctx.form.set_text(form_name(&StickerConfig::main_columns), MAIN_COLUMN_MODES().at(0));
    preview->open_preview_window();
    ASSERT_TRUE(preview->overlay_meta());
    const auto box = g.main ? preview->overlay_meta()->main_box : preview->overlay_meta()->bottom_box;
    ASSERT_TRUE(box);
    const QPoint press = viewport_point_of(centre(*box));
    const QPoint motion = press + QPoint(27, 54);
    const double scale = preview->preview_transform()->scale_total;
    // Each position is turned into a whole canvas pixel first and the two are then subtracted;
    // truncating the difference instead could be one pixel off. At scale 520/1920 a motion of 27
    // screen pixels from x = 146 goes from 539 to 638, which is 99, while from x = 147 it goes
    // from 542 to 642, which is 100. The scroll bars do not enter because a fitted picture is not
    // scrolled.
    const int dx = std::trunc(motion.x() / scale) - std::trunc(press.x() / scale);
    const int dy = std::trunc(motion.y() / scale) - std::trunc(press.y() / scale);
    // The fields hold ratios of the canvas size with four decimals. A displacement of 100 pixels
    // in a width of 1080 turns 0.5 into 0.5926.
    const QString want_x = QString::asprintf("%.4f", g.start_x + dx / 1080.0);
    const QString want_y = QString::asprintf("%.4f", g.start_y + dy / 1920.0);
    // A copy of the whole form, so that the check after the motion can find a change in any other
    // field.
    const std::map<QString, QString> before = ctx.form.all();

    QTest::mousePress(viewport(), Qt::LeftButton, {}, press);
    EXPECT_EQ(ctx.form.all(), before);  // a press writes nothing
    QTest::mouseMove(viewport(), motion);
    // Writing the settings is left to the release; a motion changes the form and the picture but
    // not the file.
    EXPECT_FALSE(settings_written());
    EXPECT_EQ(field(g.x_field), want_x);
    EXPECT_EQ(field(g.y_field), want_y);
    for (const auto& [name, text] : before)
        if (name != g.x_field && name != g.y_field) {
            EXPECT_EQ(ctx.form.text(name), text) << name.toStdString();
        }

    // The preview follows: the group's box moved by the displacement.
    const auto moved = g.main ? preview->overlay_meta()->main_box : preview->overlay_meta()->bottom_box;
    ASSERT_TRUE(moved);
    // One pixel of tolerance covers the way back from ratio to pixels. Four decimals are off by at
    // most 0.00005, which is about 0.1 pixel in 1920, but the box edges are whole numbers and may
    // round the other way.
    EXPECT_NEAR(moved->x0 - box->x0, dx, 1);
    EXPECT_NEAR(moved->y0 - box->y0, dy, 1);

    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, motion);
    EXPECT_EQ(preview->drag_state().target, DragTarget::None);
    ASSERT_TRUE(settings_written());
    // The settings file uses other names than the form, and the two groups do not follow one
    // pattern: the bar's horizontal key contains "center" and its vertical key does not.
    const char* key_x = g.main ? "main_x_ratio" : "bottom_center_x_ratio";
    const char* key_y = g.main ? "main_y_ratio" : "bottom_y_ratio";
    // Compared with the rounded field text, not with the exact quotient, so the file and the form
    // have to agree on the same four decimals.
    EXPECT_DOUBLE_EQ(settings().value(key_x).toDouble(), want_x.toDouble());
    EXPECT_DOUBLE_EQ(settings().value(key_y).toDouble(), want_y.toDouble());
    EXPECT_TRUE(ui.messages.empty());
}

// The lambda makes the case name part of the test name. GoogleTest wants such names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Groups, PreviewDrag,
                         testing::Values(GroupCase{"main_title", true, "var_main_xr", "var_main_yr", 0.5, 0.35},
                                         GroupCase{"bottom_bar", false, "var_bottom_xr", "var_bottom_yr", 0.5, 0.6}),
                         [](const testing::TestParamInfo<GroupCase>& group) { return std::string(group.param.name); });

// A press on the picture that hits neither box still counts as a press on the preview: no field
// moves, but the release saves the settings. The next test has the case where the release does not
// save.
TEST_F(PreviewWindowTest, PressOnNothingMovesNothingAndStillSaves) {
    preview->open_preview_window();
    const std::map<QString, QString> before = ctx.form.all();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(viewport(), QPoint(120, 300));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(120, 300));
    EXPECT_EQ(ctx.form.all(), before);
    EXPECT_TRUE(settings_written());
}

// Clearing the canvas leaves the boxes of the last title in place, so testing the press against
// the boxes alone would start a drag on a title that is no longer shown. The empty picture has to
// be checked as well.
TEST_F(PreviewWindowTest, PressWhereTheTitleWasOnAnEmptyPreviewDoesNothing) {
    preview->open_preview_window();
    // Worked out while the title is still drawn, so that the press lands exactly on the remembered
    // box.
    const QPoint where = viewport_point_of(centre(*preview->overlay_meta()->main_box));
    ui.selected_row.reset();
    preview->_refresh_preview();
    ASSERT_TRUE(canvas()->picture().isNull());
    ASSERT_TRUE(preview->overlay_meta().has_value()) << "the last title's boxes are still known";
    const std::map<QString, QString> before = ctx.form.all();

    QTest::mousePress(viewport(), Qt::LeftButton, {}, where);
    QTest::mouseMove(viewport(), where + QPoint(40, 60));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, where + QPoint(40, 60));

    EXPECT_EQ(ctx.form.all(), before);
    EXPECT_EQ(preview->drag_state().target, DragTarget::None);
    EXPECT_FALSE(settings_written()) << "no save on the release either";
}

// At scale 1.0 a screen pixel is a canvas pixel, so the result is exact: 108 / 1080 adds 0.1 to
// 0.5, and -192 / 1920 takes 0.1 from 0.35. The press finds the title only if the controller adds
// the scroll offsets back that viewport_point_of took off.
TEST_F(PreviewWindowTest, DragAtOneToOneCountsTheScrollOffset) {
    ctx.cfg.preview_original = 1;
    preview->open_preview_window();
    canvas()->verticalScrollBar()->setValue(300);
    canvas()->horizontalScrollBar()->setValue(150);
    const QPoint press = viewport_point_of(centre(*preview->overlay_meta()->main_box));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, press);
    // Without this check a press that missed the title would show up below merely as unchanged
    // fields.
    ASSERT_EQ(preview->drag_state().target, DragTarget::Main);
    QTest::mouseMove(viewport(), press + QPoint(108, -192));
    EXPECT_EQ(field("var_main_xr"), "0.6000");
    EXPECT_EQ(field("var_main_yr"), "0.2500");
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, press + QPoint(108, -192));
}

// A background image that is missing, is a folder or is not set counts as no background: the plain
// fill appears and nothing is logged. A missing video is treated differently and is reported by
// name, as a later test shows.
TEST_F(PreviewWindowTest, PhotoBackgroundIsShownAndMissingOrFolderGivesTheFill) {
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(qRgb(30, 140, 220));
    const QString photo_path = home.file("photo.jpg");
    ASSERT_TRUE(photo.save(photo_path, "JPEG", 95));
    // The blanks around the path must not keep the file from being found.
    ctx.form.set_text("var_bg", "  " + photo_path + "  ");
    preview->open_preview_window();
    const QRgb corner = canvas()->picture().pixel(0, 0);
    // JPEG is lossy even for a flat colour, hence the tolerance of 4 in each channel.
    EXPECT_NEAR(qRed(corner), 30, 4);
    EXPECT_NEAR(qGreen(corner), 140, 4);
    EXPECT_NEAR(qBlue(corner), 220, 4);

    QDir(home.path()).mkpath("folder");
    for (const QString& bg : {home.file("missing.png"), home.file("folder"), QString()}) {
        SCOPED_TRACE(bg.toStdString());
        ctx.form.set_text("var_bg", bg);
        preview->_refresh_preview();
        EXPECT_EQ(canvas()->picture().pixel(0, 0), qRgb(16, 16, 16));
    }
    EXPECT_TRUE(ui.log.isEmpty());
}

// The file exists, so decoding is tried and fails. That gives one log line naming the file, and
// the picture from before the refresh stays up.
TEST_F(PreviewWindowTest, UndecodableBackgroundLogsAndKeepsThePicture) {
    preview->open_preview_window();
    // QImage shares its pixels until one side writes to them, so this copy keeps the old picture
    // whatever the canvas is given next.
    const QImage before = canvas()->picture();
    ASSERT_FALSE(before.isNull());
    const QString broken = write_file(home.file("broken.jpg"), "no picture in here");
    ctx.form.set_text("var_bg", broken);
    preview->_refresh_preview();
    ASSERT_EQ(ui.log.size(), 1);
    EXPECT_TRUE(ui.log[0].startsWith("[预览失败] ")) << ui.log[0].toStdString();
    EXPECT_TRUE(ui.log[0].contains(broken));
    EXPECT_EQ(canvas()->picture(), before);
}

TEST_F(PreviewWindowTest, VideoBackgroundUprightAtTheChosenSecond) {
    // Stored on its side with a display matrix, as a phone stores portrait video.
    test::ClipShape shape;
    // If the display matrix were ignored, the red band would not lie across the top of the
    // picture.
    shape.stored_rotated = true;
    const QString clip = home.file("竖拍.mov");
    ASSERT_EQ(test::write_test_clip(clip, shape), QString());
    ctx.form.set_text("var_bg", clip);
    preview->open_preview_window();
    // The window does not wait for the frame: the title stands over the plain background meanwhile.
    EXPECT_TRUE(preview->notice_text().contains("正在读取背景视频…")) << preview->notice_text().toStdString();
    // Checked before any event loop runs, because the finished frame is brought in from there. The
    // pixel lies in the corner, away from the title, and shows the plain fill's 16.
    EXPECT_EQ(qRed(canvas()->picture().pixel(2, 2)), 16);
    wait_for_background();
    const QImage at_half = canvas()->picture();
    // Red band over the top quarter of the upright picture, the frame's grey below it.
    EXPECT_NEAR(qRed(at_half.pixel(at_half.width() / 2, 2)), 220, 12);
    EXPECT_NEAR(qGreen(at_half.pixel(at_half.width() / 2, 2)), 30, 12);
    // Frame 5 is what stands half a second into a clip of 10 frames a second. The sample is taken
    // at the left edge near the bottom, below the red band and clear of the title and the bar.
    EXPECT_NEAR(qRed(at_half.pixel(2, at_half.height() - 3)), test::frame_grey(5), 12);

    // 0.8 seconds at 10 frames a second is frame 8. A new time on the same clip needs another
    // read, so the test has to wait again.
    ctx.form.set_text("var_bg_time", "0.8");
    preview->_refresh_preview();
    wait_for_background();
    EXPECT_NEAR(qGreen(canvas()->picture().pixel(2, at_half.height() - 3)), test::frame_grey(8), 12);
    EXPECT_TRUE(ui.log.isEmpty());
    EXPECT_EQ(preview->notice_text(), "");
}

TEST_F(PreviewWindowTest, WithAVideoFolderEachTitleStandsOverItsOwnClip) {
    // Two clips told apart by the grey at half a second: frame 5 of one, frame 10 of the other.
    const QString second_title = write_file(home.file("titles/第02集.txt"), "第二集\n");
    ctx._title_items = {title_path, second_title};
    test::ClipShape ten_fps;
    test::ClipShape twenty_fps;
    // Twenty frames at 20 a second last one second, so the same half second falls on frame 0.5 *
    // 20 = 10 here and on frame 5 in the other clip. Showing the wrong clip therefore shows the
    // wrong grey.
    twenty_fps.frames = 20;
    twenty_fps.fps = 20;
    QDir().mkpath(home.file("原片"));
    ASSERT_EQ(test::write_test_clip(home.file("原片/第01集.mp4"), ten_fps), QString());
    ASSERT_EQ(test::write_test_clip(home.file("原片/第02集.mov"), twenty_fps), QString());
    ctx.form.set_text("var_video_dir", home.file("原片"));
    const auto grey_at_foot = [&] {
        const QImage shown = canvas()->picture();
        return qGreen(shown.pixel(2, shown.height() - 3));
    };

    preview->open_preview_window();
    wait_for_background();
    EXPECT_NEAR(grey_at_foot(), test::frame_grey(5), 12);
    ui.selected_row = 1;
    preview->_refresh_preview();
    wait_for_background();
    EXPECT_NEAR(grey_at_foot(), test::frame_grey(10), 12);

    // A chosen background wins over the clip; emptied, the clip shows again.
    ctx.form.set_text("var_bg", home.file("missing.png"));
    preview->_refresh_preview();
    EXPECT_EQ(canvas()->picture().pixel(2, 2), qRgb(16, 16, 16));
    ctx.form.set_text("var_bg", QString());
    preview->_refresh_preview();
    wait_for_background();
    EXPECT_NEAR(grey_at_foot(), test::frame_grey(10), 12);
    EXPECT_TRUE(ui.log.isEmpty()) << ui.log.join('\n').toStdString();
}

// The name says video and the content is text, so the failure is found only by the reading off
// this thread and the message arrives after the wait.
TEST_F(PreviewWindowTest, UnreadableVideoIsSaidUnderThePreviewAndInTheLog) {
    preview->open_preview_window();
    const int plain_height = preview->preview_window()->height();
    const QImage before = canvas()->picture();
    const QString fake = write_file(home.file("片头.mp4"), "这不是视频\n");
    ctx.form.set_text("var_bg", fake);
    preview->_refresh_preview();
    wait_for_background();
    const QString line = "[预览失败] 无法读取背景视频 " + fake + "（文件已损坏或不是可识别的视频）";
    ASSERT_EQ(ui.log, QStringList{line});
    EXPECT_TRUE(preview->notice_text().contains(line)) << preview->notice_text().toStdString();
    // The earlier picture had no background either, so being equal to it means the title stands
    // over the plain fill.
    EXPECT_EQ(canvas()->picture(), before);
    // The line has its room under the canvas kept: the window's height stays as it comes and goes.
    EXPECT_EQ(preview->preview_window()->height(), plain_height);

    // Emptying the field and refreshing takes the failure message away again; it must not outlast
    // the background it speaks of.
    ctx.form.set_text("var_bg", QString());
    preview->_refresh_preview();
    EXPECT_FALSE(preview->notice_text().contains("[预览失败]"));
    EXPECT_EQ(preview->preview_window()->height(), plain_height);
}

// Both causes are found before any reading starts, so the message is there straight after the
// refresh and no wait is needed. The folder is named like a video to get past a check of the
// extension.
TEST_F(PreviewWindowTest, MissingClipsAndClipsThatAreNoFilesAreNamedAndTheTitleStillDrawn) {
    preview->open_preview_window();
    const QImage plain = canvas()->picture();
    const QString folder = home.file("片头文件夹.mp4");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missing = home.file("没有.mov");
    for (const auto& [path, reason] : {std::pair{missing, QString("文件不存在")}, std::pair{folder, QString("文件夹，不是普通文件")}}) {
        SCOPED_TRACE(path.toStdString());
        // The log collects over the whole test, so it is emptied to compare the messages of one
        // path at a time.
        ui.log.clear();
        ctx.form.set_text(form_name(&StickerConfig::preview_bg), path);
        preview->_refresh_preview();
        const QString line = "[预览失败] 无法读取背景视频 " + path + "（" + reason + "）";
        EXPECT_EQ(ui.log, QStringList{line});
        EXPECT_TRUE(preview->notice_text().contains(line)) << preview->notice_text().toStdString();
        EXPECT_EQ(canvas()->picture(), plain);
    }
}

// The count goes 1 for opening, 2 after a drag with five motions, and 3 after a plain refresh. A
// drag may work from the text it has read, since only positions change during it, but other
// refreshes must notice an edited file.
TEST_F(PreviewWindowTest, DragReadsTheTitleFileOnceNotOnEveryMotion) {
    // A cut line is told each time the file is read, which makes the reads countable.
    write_file(title_path, "山河故人\n" + QByteArray(1500, 'x') + "\n");
    preview->open_preview_window();
    // Makes sure that one read gives exactly one log line; the counts below rest on that.
    ASSERT_EQ(ui.log.size(), 1);
    const QPoint press = viewport_point_of(centre(*preview->overlay_meta()->main_box));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, press);
    // The steps grow from (3, 4) to (15, 20) measured from the press point, so each motion gives a
    // new position.
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(viewport(), press + QPoint(3 * i, 4 * i));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, press + QPoint(15, 20));
    EXPECT_EQ(ui.log.size(), 2) << "once when opening, once for the whole drag";
    preview->_refresh_preview();
    EXPECT_EQ(ui.log.size(), 3) << "every refresh outside a drag reads the file again";
}

TEST_F(PreviewWindowTest, PictureBeyondTheCapIsRefusedNamingItsSize) {
    preview->open_preview_window();
    // A small JPEG whose frame header declares 20000 x 20000 pixels: the size is known before
    // anything is decoded.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    const QString small_path = home.file("small.jpg");
    ASSERT_TRUE(small.save(small_path, "JPEG"));
    QByteArray jpeg = read_file(small_path);
    // FF C0 starts the baseline frame header of a JPEG. Counted from there, two marker bytes, two
    // length bytes and one precision byte come first, so the height is at offset 5 and the width
    // at offset 7. A progressive file has another marker, and the ASSERT would then stop the test.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    for (int at : {5, 7}) {
        // JPEG stores the sizes with the high byte first: 20000 is 0x4E20, written as 4E and then
        // 20.
        jpeg[sof + at] = char(20000 >> 8);
        jpeg[sof + at + 1] = char(20000 & 0xFF);
    }
    const QString huge = write_file(home.file("huge.jpg"), jpeg);
    ctx.form.set_text("var_bg", huge);
    preview->_refresh_preview();
    ASSERT_EQ(ui.log.size(), 1);
    // The message counts in units of ten thousand: 20000 * 20000 is 400,000,000 pixels, or 40000
    // of them.
    EXPECT_EQ(ui.log[0], "[预览失败] 背景图片太大：" + huge + " 是 20000×20000 像素（40000 万像素），超过可打开的大小。");
}

// Calls the decoder directly, without a window. When the photo is larger than the target in both
// directions, the result has exactly the target's size, although 280 x 200 does not have the
// photo's 3:2 shape.
TEST(BackgroundPicture, JpegLargerThanTheCanvasIsDecodedStraightToItsSize) {
    QTemporaryDir dir;
    QImage photo(2400, 1600, QImage::Format_RGB32);
    photo.fill(qRgb(200, 100, 50));
    const QString path = dir.filePath("photo.jpg");
    ASSERT_TRUE(photo.save(path, "JPEG", 90));
    const Image fitted = decode_picture(path, 280, 200);
    EXPECT_EQ(fitted.width(), 280);
    EXPECT_EQ(fitted.height(), 200);
    // Four bytes per pixel with red first: row 100 and column 140 are the middle of the 280 x 200
    // result.
    EXPECT_NEAR(fitted.row(100)[4 * 140 + 0], 200, 4);
    EXPECT_NEAR(fitted.row(100)[4 * 140 + 1], 100, 4);
    EXPECT_NEAR(fitted.row(100)[4 * 140 + 2], 50, 4);
    // Not larger both ways: decoded whole, for the usual Lanczos stretch.
    EXPECT_EQ(decode_picture(path, 2600, 200).width(), 2400);
    EXPECT_EQ(decode_picture(path).width(), 2400);
}

// Goes through the controls as a user would, closes the window, and checks that a second window
// starts from the values kept in ctx.cfg.
TEST_F(PreviewWindowTest, BoxSizeAndOneToOneSurviveClosingAndReopening) {
    preview->open_preview_window();
    QComboBox* sizes = preview->size_combo();
    EXPECT_EQ(sizes->count(), 7);  // four landscape boxes, three portrait
    const int i = sizes->findText("820x620");
    sizes->setCurrentIndex(i);
    // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so the
    // signal is sent by hand to reach the handler.
    emit sizes->activated(i);
    EXPECT_EQ(ctx.cfg.preview_box_w, 820);
    EXPECT_EQ(ctx.cfg.preview_box_h, 620);
    EXPECT_EQ(viewport()->size(), QSize(820, 620));
    // Height limits here too: 620 / 1920 = 0.323 is smaller than 820 / 1080 = 0.759.
    EXPECT_EQ(preview->preview_transform()->disp_h, 620);
    EXPECT_TRUE(settings_written());

    QTest::mouseClick(preview->original_check(), Qt::LeftButton);
    EXPECT_EQ(ctx.cfg.preview_original, 1);
    EXPECT_EQ(preview->preview_transform()->scale_total, 1.0);

    // Takes the first push button found in the window; the check of its text makes sure it is the
    // closing one.
    auto* close = preview->preview_window()->findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "关闭");
    QTest::mouseClick(close, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(preview->preview_window(), nullptr);
    // Closing drops the transform, which describes a canvas that is gone, but keeps the boxes of
    // the last title.
    EXPECT_FALSE(preview->preview_transform());
    EXPECT_TRUE(preview->overlay_meta());
    EXPECT_FALSE(ctx.cfg.preview_geometry.isEmpty());  // closing stores the geometry at once

    preview->open_preview_window();
    // The combo box is asked for again, because the pointer in sizes came from the window that was
    // closed.
    EXPECT_EQ(preview->size_combo()->currentText(), "820x620");
    EXPECT_TRUE(preview->original_check()->isChecked());
    EXPECT_EQ(canvas()->requested_size(), QSize(820, 620));
    // 1:1 does not fit: both scroll bars, inside the box.
    const int bar = canvas()->verticalScrollBar()->sizeHint().width();
    EXPECT_EQ(viewport()->size(), QSize(820 - bar, 620 - bar));
    EXPECT_EQ(preview->preview_transform()->scale_total, 1.0);
}

// 324 x 576 has the shape of the 1080 x 1920 canvas: both directions scale by 0.3, so the fitted
// picture fills the box to the last pixel. Any space lost to a frame or a bar would show here at
// once.
TEST_F(PreviewWindowTest, ScrollBarsOnlyWhileThePictureDoesNotFitAndInsideTheBox) {
    ctx.cfg.preview_box_w = 324;
    ctx.cfg.preview_box_h = 576;
    preview->open_preview_window();
    QWidget* win = preview->preview_window();
    ASSERT_NE(win, nullptr);
    // A child widget counts as visible only while its window is shown, so the scroll bar checks
    // need the window on the screen.
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    EXPECT_EQ(canvas()->scroll_region(), QSize(324, 576));
    EXPECT_FALSE(canvas()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(canvas()->verticalScrollBar()->isVisible());
    EXPECT_EQ(viewport()->size(), QSize(324, 576));
    EXPECT_EQ(canvas()->size(), QSize(324, 576));
    const QSize fitted_window = win->size();

    QTest::mouseClick(preview->original_check(), Qt::LeftButton);
    EXPECT_TRUE(canvas()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(canvas()->verticalScrollBar()->isVisible());
    const int bar = canvas()->verticalScrollBar()->sizeHint().width();
    EXPECT_EQ(viewport()->size(), QSize(324 - bar, 576 - bar));
    // A scroll bar's range is the content less the part in view. With a bar 16 pixels wide the
    // view would be 560 high and the maximum 1920 - 560 = 1360.
    EXPECT_EQ(canvas()->verticalScrollBar()->maximum(), 1920 - (576 - bar));
    EXPECT_EQ(win->size(), fitted_window);  // the bars take room from the box, not the screen

    QTest::mouseClick(preview->original_check(), Qt::LeftButton);
    EXPECT_FALSE(canvas()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(canvas()->verticalScrollBar()->isVisible());
    EXPECT_EQ(viewport()->size(), QSize(324, 576));
}

// The order makes the window grow, shrink and grow again. Nothing runs the event loop between the
// choice and the checks, so the new size has to be in force when the handler returns.
TEST_F(PreviewWindowTest, ChoosingABoxSizeResizesTheWindowAtOnceBothWays) {
    preview->open_preview_window();
    QComboBox* sizes = preview->size_combo();
    QWidget* win = preview->preview_window();
    std::map<QString, QSize> window_sizes;
    for (const char* text : {"980x720", "560x400", "720x520"}) {
        const int i = sizes->findText(text);
        sizes->setCurrentIndex(i);
        emit sizes->activated(i);
        const QSize box = *parse_box_size(text);
        EXPECT_EQ(viewport()->size(), box) << text;
        // In these three boxes the height is the tighter limit, so the displayed height equals the
        // box height.
        EXPECT_EQ(preview->preview_transform()->disp_h, box.height()) << text;
        window_sizes[text] = win->size();
    }
    EXPECT_GT(window_sizes["980x720"].width(), window_sizes["720x520"].width());
    EXPECT_LT(window_sizes["560x400"].width(), window_sizes["720x520"].width());
    EXPECT_LT(window_sizes["560x400"].height(), window_sizes["720x520"].height());
    EXPECT_EQ(ctx.cfg.preview_box_w, 720);
}

// A size from the settings that the list lacks must not be replaced by a listed one. With no
// current entry, index -1, the combo box shows its placeholder, which carries the stored size.
TEST_F(PreviewWindowTest, StoredBoxSizeNotOnTheListIsUsedAndShown) {
    ctx.cfg.preview_box_w = 640;
    ctx.cfg.preview_box_h = 480;
    preview->open_preview_window();
    EXPECT_EQ(preview->size_combo()->currentIndex(), -1);
    EXPECT_EQ(preview->size_combo()->placeholderText(), "640x480");
    EXPECT_EQ(viewport()->size(), QSize(640, 480));
}

// Layout and moves start a single-shot timer, and the geometry is stored when that expires, so
// moving the window about does not write the settings at every step. The test fires the timer
// itself and does not wait for it.
TEST_F(PreviewWindowTest, GeometryIsStored400msAfterTheLastConfigureEvent) {
    preview->open_preview_window();
    QWidget* win = preview->preview_window();
    QTimer& timer = preview->geometry_timer();
    // Opening lays the window out, which starts the wait without any move by the user.
    ASSERT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_EQ(timer.interval(), 400);
    EXPECT_TRUE(ctx.cfg.preview_geometry.isEmpty());
    fire(timer);
    const QString size = QStringLiteral("%1x%2").arg(win->width()).arg(win->height());
    // The stored text is width x height + x + y, the form that the restoring test below feeds back
    // in.
    EXPECT_EQ(ctx.cfg.preview_geometry, QStringLiteral("%1+%2+%3").arg(size).arg(win->x()).arg(win->y()));
    EXPECT_TRUE(settings_written());

    win->move(123, 45);
    // Lets the move event reach the window; the timer is then running and the first position is
    // not stored yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(timer.isActive());
    EXPECT_NE(ctx.cfg.preview_geometry, size + "+123+45");
    win->move(140, 60);
    QCoreApplication::processEvents();
    // One expiry after two moves stores the second place; the position in between is skipped.
    fire(timer);
    EXPECT_EQ(ctx.cfg.preview_geometry, size + "+140+60");
    EXPECT_FALSE(timer.isActive());
}

// Of the stored text only the place is used. The size 300x200 gives way to the one the 720 x 520
// box needs, and equal minimum and maximum sizes then fix it.
TEST_F(PreviewWindowTest, StoredGeometryRestoresThePositionWhileTheSizeFollowsTheBox) {
    ctx.cfg.preview_geometry = "300x200+77+66";
    preview->open_preview_window();
    QWidget* win = preview->preview_window();
    EXPECT_EQ(win->pos(), QPoint(77, 66));
    EXPECT_EQ(viewport()->size(), QSize(720, 520));
    EXPECT_GT(win->width(), 720);
    EXPECT_EQ(win->minimumSize(), win->maximumSize());  // not resizable
}

// The two ways to open differ without a selection: the hook does nothing, while a direct call
// opens a window with an empty canvas. With a selection the hook refreshes the window that is
// already there.
TEST_F(PreviewWindowTest, WithoutSelectionTheHookOpensNothingAndTheCanvasStaysEmpty) {
    ui.selected_row.reset();
    preview->_maybe_open_preview_and_refresh();
    EXPECT_EQ(preview->preview_window(), nullptr);

    preview->open_preview_window();
    ASSERT_NE(preview->preview_window(), nullptr);
    EXPECT_TRUE(canvas()->picture().isNull());

    ui.selected_row = 0;
    preview->_maybe_open_preview_and_refresh();
    EXPECT_FALSE(canvas()->picture().isNull());
    // Copies, so the comparison after the file is removed is with the old values.
    const auto meta = preview->overlay_meta();
    const auto transform = preview->preview_transform();

    // A selection whose file is gone counts as none: the canvas is cleared, nothing else.
    QFile::remove(title_path);
    preview->_refresh_preview();
    EXPECT_TRUE(canvas()->picture().isNull());
    EXPECT_EQ(preview->overlay_meta(), meta);
    EXPECT_EQ(preview->preview_transform(), transform);
}

// The changed canvas width shows that the second call refreshed, and the unchanged pointer that it
// built no new window.
TEST_F(PreviewWindowTest, OpeningAgainRaisesAndRefreshesTheSameWindow) {
    preview->open_preview_window();
    QWidget* first = preview->preview_window();
    ctx.form.set_text("var_w", "720");
    ctx.form.set_text("var_h", "1280");
    preview->open_preview_window();
    EXPECT_EQ(preview->preview_window(), first);
    EXPECT_EQ(preview->preview_transform()->canvas_w, 720);
    int windows = 0;
    // Counts visible windows, so one that is closed but still waiting for its deletion would not
    // be taken for a second preview.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "预览窗口" && w->isVisible()) ++windows;
    EXPECT_EQ(windows, 1);
}

TEST_F(PreviewWindowTest, PickingAndClearingTheBackground) {
    preview->open_preview_window();
    preview->pick_bg();  // cancelled
    ASSERT_EQ(ui.dialog_titles, QStringList{"选择预览背景图片"});
    // Stops the test if the dialog offered another number of filters, since the lines below index
    // into them.
    ASSERT_EQ(ui.dialog_filters[0].size(), 4);
    EXPECT_EQ(ui.dialog_filters[0][0].name, "图片和视频");
    EXPECT_EQ(ui.dialog_filters[0][0].patterns, "*.png;*.jpg;*.jpeg;*.webp;*.bmp;*.mp4;*.mov;*.m4v;*.mkv;*.webm;*.avi");
    EXPECT_EQ(ui.dialog_filters[0][1].name, "图片");
    EXPECT_EQ(ui.dialog_filters[0][1].patterns, "*.png;*.jpg;*.jpeg;*.webp;*.bmp");
    EXPECT_EQ(ui.dialog_filters[0][2].name, "视频");
    EXPECT_EQ(ui.dialog_filters[0][2].patterns, "*.mp4;*.mov;*.m4v;*.mkv;*.webm;*.avi");
    EXPECT_EQ(ui.dialog_filters[0][3].name, "所有文件");
    EXPECT_EQ(ui.dialog_filters[0][3].patterns, "*.*");
    EXPECT_EQ(field("var_bg"), "");

    // BMP is lossless, so the colour can be compared exactly, unlike the JPEG in the test above.
    QImage photo(90, 160, QImage::Format_RGB32);
    photo.fill(qRgb(200, 30, 40));
    const QString path = home.file("red.bmp");
    ASSERT_TRUE(photo.save(path, "BMP"));
    // Queues the answer for the next file dialog. The first pick had none queued and left the
    // field empty.
    ui.open_file_answers.push_back(path);
    preview->pick_bg();
    EXPECT_EQ(field("var_bg"), path);
    EXPECT_EQ(canvas()->picture().pixel(0, 0), qRgb(200, 30, 40));

    preview->clear_bg();
    EXPECT_EQ(field("var_bg"), "");
    EXPECT_EQ(canvas()->picture().pixel(0, 0), qRgb(16, 16, 16));
    // The geometry timer of the open window writes the same file when it expires. A step added
    // above that waits in the event loop could therefore break this check.
    EXPECT_FALSE(settings_written());  // neither saves the settings
}

// The guides are painted by the canvas over the picture. The picture itself has to stay free of
// them, so it is compared separately from the grabbed screen.
TEST_F(PreviewWindowTest, SafeAreaCheckBoxIsStoredAndShadesTheBandsOnTheScreenOnly) {
    preview->open_preview_window();
    QCheckBox* check = preview->safe_area_check();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "安全区");
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(canvas()->guides().empty());
    const QImage picture_without = canvas()->picture();
    const QImage screen_without = viewport()->grab().toImage();

    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(ctx.cfg.preview_safe_area, 1);
    ASSERT_TRUE(settings_written());
    EXPECT_EQ(settings().value("preview_safe_area").toInt(), 1);

    // The bands of 1080 x 1920, scaled like the picture (520 / 1920).
    const double s = 520.0 / 1920.0;
    const auto& guides = canvas()->guides();
    ASSERT_EQ(guides.size(), 3u);
    const auto bands = safe_band_areas(1080, 1920);
    for (std::size_t i = 0; i < 3; ++i) {
        const QRect r = bands[i].rect;
        EXPECT_EQ(guides[i].rect, QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s)) << i;
        EXPECT_EQ(guides[i].label, safe_band_name(bands[i].band)) << i;
    }
    // The picture itself is untouched; only the screen shows the bands.
    EXPECT_EQ(canvas()->picture(), picture_without);
    const QImage screen_with = viewport()->grab().toImage();
    // Divided by the scale, row 30 of the screen is about row 110 of the canvas, in the top band,
    // and row 200 is about row 738, between the bands.
    EXPECT_NE(screen_with.pixel(100, 30), screen_without.pixel(100, 30));     // inside the top band
    EXPECT_EQ(screen_with.pixel(100, 200), screen_without.pixel(100, 200));   // between the bands

    // The setting survives closing and reopening; unticking removes the bands.
    preview->_close_preview_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    preview->open_preview_window();
    // Asked for again, because check points to the box in the closed window.
    ASSERT_TRUE(preview->safe_area_check()->isChecked());
    EXPECT_EQ(canvas()->guides().size(), 3u);
    QTest::mouseClick(preview->safe_area_check(), Qt::LeftButton);
    EXPECT_EQ(ctx.cfg.preview_safe_area, 0);
    EXPECT_TRUE(canvas()->guides().empty());
}

TEST_F(PreviewWindowTest, LineUnderTheCanvasNamesTheElementInABandUntilItIsDraggedOut) {
    ctx.cfg.preview_safe_area = 1;
    // 0.12 of 1920 is about 230, which puts the title into the top band.
    ctx.form.set_text("var_main_yr", "0.12");
    preview->open_preview_window();
    // The line is shared with the composition's own hints; only the safe-area line is looked at.
    auto safe_area_line = [&] {
        // The notice text has one message per line. An empty result means that no safe-area line
        // is among them.
        for (const QString& line : preview->notice_text().split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("安全区："))) return line;
        return QString();
    };
    EXPECT_EQ(safe_area_line(), QStringLiteral("安全区：主标题进入顶部区（状态栏、标签）"));

    // Dragged down to the middle: the line clears at once, before the button is released.
    const QPoint press = viewport_point_of(centre(*preview->overlay_meta()->main_box));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, press);
    // 120 screen pixels at scale 520/1920 are 443 canvas pixels, or 0.23 of the height, which
    // takes the title from 0.12 to about 0.35.
    QTest::mouseMove(viewport(), press + QPoint(0, 120));
    EXPECT_EQ(safe_area_line(), QString());
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, press + QPoint(0, 120));

    // The bottom bar moved into the button column.
    ctx.form.set_text("var_bottom_xr", "0.9");
    preview->_refresh_preview();
    EXPECT_EQ(safe_area_line(), QStringLiteral("安全区：底部条进入右侧区（点赞、评论、分享）"));

    // Without the guides there is no line.
    QTest::mouseClick(preview->safe_area_check(), Qt::LeftButton);
    EXPECT_EQ(safe_area_line(), QString());
}

// Writes the same title twice through the batch run and compares the bytes, so guides that leaked
// into the export would show even as a small change.
TEST_F(PreviewWindowTest, PngWrittenWithTheGuidesOnIsByteIdenticalToOneWithThemOff) {
    ctx.form.set_text("var_out_dir", home.file("out"));
    ctx.form.set_text("var_main_yr", "0.05");  // the title sits in the top band
    BatchRun batch(ctx, list, form_actions);
    const QString png = home.file("out/第01集.png");

    preview->open_preview_window();
    QTest::mouseClick(preview->safe_area_check(), Qt::LeftButton);
    // Proves that the guides are on and have something to report; otherwise the two files would be
    // equal for a trivial reason.
    ASSERT_FALSE(preview->notice_text().isEmpty());
    ASSERT_EQ(batch.generate_pngs().outcome, BatchOutcome::Completed);
    const QByteArray with_guides = read_file(png);
    ASSERT_FALSE(with_guides.isEmpty());

    QTest::mouseClick(preview->safe_area_check(), Qt::LeftButton);
    // With the first file gone, the second reading cannot pick up the old output.
    ASSERT_TRUE(QFile::remove(png));
    ASSERT_EQ(batch.generate_pngs().outcome, BatchOutcome::Completed);
    EXPECT_EQ(read_file(png), with_guides);
}

}  // namespace
}  // namespace lt

namespace lt {
namespace {

// A table stands in the list as one item but takes one row per record. Its two records are rows 0
// and 1 here and the title file is row 2, so row 1 means the second record.
TEST_F(PreviewWindowTest, TheSelectedTableRowIsShownWithHowItsTableWasRead) {
    // Excel's CSV on Chinese Windows is GBK.
    const QString table = write_file(home.file("titles/片单.csv"),
                                     test::encode_text(QStringLiteral("主标题,印章字\r\n乡村振兴,\r\n非遗传承,非遗\r\n"), "GBK"));
    ctx._title_items = {table, title_path};
    ui.selected_row = 1;
    preview->open_preview_window();
    ASSERT_NE(preview->preview_window(), nullptr);
    QLabel* notice = static_cast<PreviewWindow*>(preview->preview_window())->notice_label();
    EXPECT_EQ(notice->text(), QStringLiteral("[提示] 片单.csv：不是 UTF-8 编码，已按 GB18030 读取。"));
    // A deep copy, independent of what the canvas shows later.
    const QImage row_picture = canvas()->picture().copy();
    ASSERT_FALSE(row_picture.isNull());

    // A title file with the same title, and the form holding the row's seal text, shows the same.
    const QString same = write_file(home.file("titles/同.txt"), "非遗传承\n");
    ctx.form.set_flag(QStringLiteral("var_use_txt_name"), false);
    ctx.form.set_text(QStringLiteral("var_seal"), QStringLiteral("非遗"));
    // With the new file in front, the table's records move to rows 1 and 2.
    ctx._title_items = {same, table, title_path};
    ui.selected_row = 0;
    preview->_refresh_preview();
    EXPECT_EQ(canvas()->picture(), row_picture);
    // The note about the encoding belongs to the table, so it goes when a plain title file is
    // selected.
    EXPECT_TRUE(notice->isHidden());

    ctx.form.set_text(QStringLiteral("var_seal"), QString());
    ui.selected_row = 1;  // the table's first row, without a seal of its own
    preview->_refresh_preview();
    EXPECT_NE(canvas()->picture(), row_picture);
    EXPECT_EQ(notice->text(), QStringLiteral("[提示] 片单.csv：不是 UTF-8 编码，已按 GB18030 读取。"));
}

// At size 400 the title both leaves the canvas and runs into the bar, which gives two hints, one
// per line. That is as many as the window has room for without growing.
TEST_F(PreviewWindowTest, HintsShowUnderTheCanvasAndGoWhenTheTitleFits) {
    preview->open_preview_window();
    ASSERT_NE(preview->preview_window(), nullptr);
    const int plain_height = preview->preview_window()->height();
    ctx.form.set_text(QStringLiteral("var_main_size"), QStringLiteral("400"));
    preview->_refresh_preview();
    QLabel* notice = static_cast<PreviewWindow*>(preview->preview_window())->notice_label();
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), QStringLiteral("[提示] 第01集.txt：主标题超出画布\n[提示] 第01集.txt：主标题与底部条重叠"));

    EXPECT_EQ(preview->preview_window()->height(), plain_height);  // two lines are kept for hints

    ctx.form.set_text(QStringLiteral("var_main_size"), QStringLiteral("100"));
    preview->_refresh_preview();
    EXPECT_TRUE(notice->isHidden());
    EXPECT_EQ(notice->text(), QString());
    // Hints are for the label alone; unlike a failed background they do not go into the log.
    EXPECT_EQ(ui.log, QStringList{});
    EXPECT_EQ(preview->preview_window()->height(), plain_height);
}

// Four lines need more than the room kept for two, so the window grows. An empty list under the
// same key takes the lines away, and the height has to return exactly, or the window would creep
// with each change.
TEST_F(PreviewWindowTest, HintsLongerThanTheKeptLinesGrowTheWindowAndGiveTheHeightBack) {
    preview->open_preview_window();
    auto* win = static_cast<PreviewWindow*>(preview->preview_window());
    ASSERT_NE(win, nullptr);
    const int plain_height = win->height();
    win->set_notices(QStringLiteral("test"), {"[提示] 一", "[提示] 二", "[提示] 三", "[提示] 四"});
    EXPECT_GT(win->height(), plain_height);
    EXPECT_GE(win->notice_label()->height(), 4 * win->notice_label()->fontMetrics().lineSpacing());
    win->set_notices(QStringLiteral("test"), {});
    EXPECT_EQ(win->height(), plain_height);
}

// The arrow keys move the element last clicked or dragged: 1 canvas pixel, 10 with Shift; the
// fields and the settings file follow as for a drag.
TEST_F(PreviewWindowTest, ArrowKeysNudgeTheElementLastClicked) {
    preview->open_preview_window();
    QWidget* win = preview->preview_window();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    // A saved change adds 1 and an unsaved one 100, so a total of 4 after four keys means four
    // saved changes and no other. Three saved and one unsaved would give 103.
    int changes = 0;
    QObject::connect(preview.get(), &PreviewController::user_change_done, [&](bool saved) { changes += saved ? 1 : 100; });
    // The opened window stores its place 400 ms after it settles; a slow build gets there
    // before the first key, so that save is let happen and taken away first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings_written(); }, 5000)) << "the window's place is stored";
    QFile::remove(ctx.cfg_path);

    QTest::keyClick(win, Qt::Key_Right);
    // The text is still "0.5"; a nudge would have rewritten it with four decimals.
    EXPECT_EQ(field("var_main_xr"), QStringLiteral("0.5")) << "nothing clicked yet";
    EXPECT_FALSE(settings_written());

    const QPoint on_bar = viewport_point_of(centre(*preview->overlay_meta()->bottom_box));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on_bar);
    ASSERT_EQ(preview->nudge_target(), DragTarget::Bottom);
    // The click is a press with a release, and a release saves. The file and the count are reset
    // so that what is seen below comes from the keys.
    QFile::remove(ctx.cfg_path);
    changes = 0;
    const Box bar_before = *preview->overlay_meta()->bottom_box;

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* x;
        const char* y;
    };
    // The steps add up in canvas pixels, not in rounded field texts. Right 1 gives 541 / 1080 =
    // 0.5009, and then left 10 gives 531 / 1080 = 0.4917; taking 10 / 1080 from the text 0.5009
    // would end at 0.4916. Downwards, 10 / 1920 turns 0.6 into 0.6052, and up 1 gives 0.6047.
    const Case cases[] = {
        {Qt::Key_Right, {}, "0.5009", "0.6000"},
        {Qt::Key_Down, Qt::ShiftModifier, "0.5009", "0.6052"},
        {Qt::Key_Left, Qt::ShiftModifier, "0.4917", "0.6052"},
        {Qt::Key_Up, {}, "0.4917", "0.6047"},
    };
    for (const Case& c : cases) {
        QTest::keyClick(win, c.key, c.mods);
        EXPECT_EQ(field("var_bottom_xr"), QString::fromLatin1(c.x));
        EXPECT_EQ(field("var_bottom_yr"), QString::fromLatin1(c.y));
    }
    EXPECT_EQ(changes, 4);
    ASSERT_TRUE(settings_written());
    EXPECT_DOUBLE_EQ(settings().value("bottom_center_x_ratio").toDouble(), 0.4917);
    EXPECT_DOUBLE_EQ(settings().value("bottom_y_ratio").toDouble(), 0.6047);
    // The picture followed: 9 pixels left and 9 down on the canvas.
    EXPECT_NEAR(preview->overlay_meta()->bottom_box->x0 - bar_before.x0, -9, 1);
    EXPECT_NEAR(preview->overlay_meta()->bottom_box->y0 - bar_before.y0, 9, 1);
    EXPECT_EQ(field("var_main_xr"), QStringLiteral("0.5"));
}

TEST_F(PreviewWindowTest, EscapeClosesThePreviewAndPortraitBoxesAreOffered) {
    preview->open_preview_window();
    QComboBox* sizes = preview->size_combo();
    QStringList offered;
    for (int i = 0; i < sizes->count(); ++i) offered << sizes->itemText(i);
    EXPECT_EQ(offered, (QStringList{"560x400", "720x520", "820x620", "980x720", "324x576", "405x720", "540x960"}));

    auto* win = qobject_cast<PreviewWindow*>(preview->preview_window());
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->controls_on_two_rows());
    sizes->setCurrentText("405x720");
    emit sizes->activated(sizes->currentIndex());
    // 405 / 1080 and 720 / 1920 are both 0.375, so the picture fills this box exactly.
    EXPECT_EQ(*preview->preview_transform(), (PreviewTransform{1080, 1920, 720.0 / 1920.0, 405, 720, 0, 0}));
    // A portrait box narrows the window to the box: the check boxes go under the size.
    EXPECT_TRUE(win->controls_on_two_rows());
    EXPECT_EQ(win->width(), canvas()->width() + 20);
    EXPECT_GT(win->safe_area_check()->geometry().top(), sizes->geometry().bottom());
    EXPECT_LE(win->close_button()->geometry().right(), win->width());

    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    QTest::keyClick(win, Qt::Key_Escape);
    // No deferred deletions are delivered before this check: the controller gives up the window as
    // soon as it closes, not when the widget is destroyed.
    EXPECT_EQ(preview->preview_window(), nullptr);
    EXPECT_EQ(settings().value("preview_box_w").toInt(), 405);
}

}  // namespace
}  // namespace lt
