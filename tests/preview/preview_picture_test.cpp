// The picture behind and under the preview: compositing, the background file, and the
// renderer that keeps work between drag motions.
#include "preview/alpha_composite.h"
#include "preview/background_cache.h"
#include "preview/lanczos_resample.h"
#include "preview/overlay_damage.h"
#include "preview/preview_renderer.h"
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "settings/form_init.h"

#include "support/temp_home.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

namespace lt {
namespace {

using test::TempHome;
using test::write_file;

Image one_pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image img(1, 1);
    const std::uint8_t px[4] = {r, g, b, a};
    std::memcpy(img.data(), px, 4);
    return img;
}

// Ints instead of bytes, so that a failed comparison prints numbers.
std::vector<int> px(const Image& img, int x, int y) {
    const std::uint8_t* p = img.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Half-transparent red over half-transparent blue: alpha is 128 + 128 * 127 / 255 = 191.75, so
// 192; red is 255 * 128 / 191.75 = 170 and blue 255 * 63.75 / 191.75 = 85. Colour is divided by
// the resulting alpha, which is why red over an empty pixel stays 255 and is not darkened to 128.
TEST(AlphaComposite, StraightAlphaOverRoundsToNearest) {
    struct Case {
        Image dst, over;
        std::vector<int> expected;
    } cases[] = {
        {one_pixel(0, 0, 0, 255), one_pixel(255, 255, 255, 128), {128, 128, 128, 255}},
        {one_pixel(16, 16, 16, 255), one_pixel(255, 0, 0, 200), {203, 3, 3, 255}},
        {one_pixel(10, 20, 30, 255), one_pixel(200, 100, 0, 0), {10, 20, 30, 255}},
        {one_pixel(10, 20, 30, 255), one_pixel(200, 100, 0, 255), {200, 100, 0, 255}},
        {one_pixel(0, 0, 0, 0), one_pixel(255, 0, 0, 128), {255, 0, 0, 128}},
        {one_pixel(0, 0, 255, 128), one_pixel(255, 0, 0, 128), {170, 0, 85, 192}},
    };
    for (Case& c : cases) {
        alpha_composite(c.dst, c.over);
        EXPECT_EQ(px(c.dst, 0, 0), c.expected);
    }
}

TEST(AlphaComposite, BoundsOfTheInk) {
    Image img(51, 40);
    EXPECT_TRUE(alpha_bounds(img).isEmpty());
    img.row(7)[12 * 4 + 3] = 1;
    img.row(30)[3 * 4 + 3] = 255;
    img.row(9)[44 * 4 + 3] = 9;
    img.row(20)[20 * 4 + 0] = 255;  // colour without alpha is no ink
    // Columns 3 to 44 and rows 7 to 30 give 42 x 24; an alpha of 1 already counts. The later pixel
    // at (50, 33) stretches this to 48 x 27.
    EXPECT_EQ(alpha_bounds(img), QRect(3, 7, 42, 24));
    img.row(33)[50 * 4 + 3] = 2;  // the last pixel of an odd-width row
    EXPECT_EQ(alpha_bounds(img), QRect(3, 7, 48, 27));
}

// GoogleTest builds this fixture anew for each test, so the cache starts empty and its decode
// count at 0.
class BackgroundFile : public testing::Test {
protected:
    // A 4 x 2 picture: left half red, right half blue.
    QString save_halves(const QString& name, const char* format) {
        QImage img(4, 2, QImage::Format_RGB32);
        img.fill(Qt::blue);
        for (int y = 0; y < 2; ++y) img.setPixel(0, y, qRgb(255, 0, 0)), img.setPixel(1, y, qRgb(255, 0, 0));
        const QString path = home.file(name);
        // EXPECT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(img.save(path, format, 100));
        return path;
    }
    TempHome home;
    BackgroundCache cache;
};

TEST_F(BackgroundFile, EmptyMissingOrFolderGivesTheDarkFill) {
    QDir(home.path()).mkpath("a_folder");
    for (const QString& path : {QString(), home.file("missing.png"), home.file("a_folder")}) {
        SCOPED_TRACE(path.toStdString());
        const auto bg = cache.background(path, 30, 20);
        ASSERT_EQ(bg->width(), 30);
        ASSERT_EQ(bg->height(), 20);
        EXPECT_EQ(px(*bg, 0, 0), (std::vector<int>{16, 16, 16, 255}));
        EXPECT_EQ(px(*bg, 29, 19), (std::vector<int>{16, 16, 16, 255}));
    }
    // An empty path, a missing file and a folder are settled before decoding: they neither throw
    // nor count.
    EXPECT_EQ(cache.decode_count(), 0);
}

TEST_F(BackgroundFile, EveryFormatIsStretchedToTheCanvas) {
    for (const char* format : {"png", "jpg", "webp", "bmp"}) {
        SCOPED_TRACE(format);
        const QString path = save_halves(QStringLiteral("bg.%1").arg(format), format);
        const auto bg = cache.background(path, 40, 90);  // another aspect ratio: stretched, not kept
        ASSERT_EQ(bg->width(), 40);
        ASSERT_EQ(bg->height(), 90);
        // Columns 2 and 37 lie far from the seam at 20, where stretching may mix red and blue, and
        // the wide limits leave room for the loss of JPEG.
        for (int y : {0, 45, 89}) {
            const auto left = px(*bg, 2, y), right = px(*bg, 37, y);
            EXPECT_GT(left[0], 200);
            EXPECT_LT(left[2], 60);
            EXPECT_LT(right[0], 60);
            EXPECT_GT(right[2], 200);
            EXPECT_EQ(left[3], 255);
        }
    }
}

// The reason is ours, in Chinese: Qt's own texts ("Unsupported image format") are English and
// tell a user nothing to act on.
TEST_F(BackgroundFile, UnreadablePictureThrowsWithItsPathAndAChineseReason) {
    QImage whole(64, 64, QImage::Format_RGB32);
    whole.fill(Qt::darkCyan);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(whole.save(&buffer, "png"));
    }
    // The first file has no image signature; the second keeps the PNG header but only half of the
    // bytes, so it is recognised and fails later. The two stages give different reasons.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"notes.png", "not a picture at all", "不是可识别的图片格式（支持 PNG、JPEG、WebP、BMP）"},
        {"cut.png", png.left(png.size() / 2), "图片数据损坏或不完整"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write_file(home.file(QString::fromLatin1(c.name)), c.bytes);
        try {
            cache.background(path, 10, 10);
            FAIL() << "no error";
        } catch (const PreviewError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("无法读取背景图片 %1（%2）").arg(path, QString::fromUtf8(c.reason)));
        }
    }
    const QString missing = home.file(QStringLiteral("gone.png"));
    try {
        // The cache answers a missing file with the fill, so the message for it is reached by
        // calling the decoder directly.
        decode_picture(missing);
        FAIL() << "no error";
    } catch (const PreviewError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("无法读取背景图片 %1（文件不存在）").arg(missing));
    }
}

// The kept picture depends on the path, the canvas size and the file's state. A repeated call
// hands back the same picture, one more column of width decodes the file again, and so does a
// rewritten file at an unchanged path.
TEST_F(BackgroundFile, KeptUntilFileOrCanvasChanges) {
    const QString path = save_halves("bg.png", "png");
    const auto first = cache.background(path, 40, 90);
    EXPECT_EQ(cache.background(path, 40, 90), first);
    EXPECT_EQ(cache.decode_count(), 1);

    cache.background(path, 41, 90);
    EXPECT_EQ(cache.decode_count(), 2);

    // Rewritten with other content and size: picked up on the next call.
    QImage green(6, 6, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(path, "png"));
    const auto changed = cache.background(path, 41, 90);
    EXPECT_EQ(cache.decode_count(), 3);
    EXPECT_EQ(px(*changed, 0, 0), (std::vector<int>{0, 255, 0, 255}));
}

// An overlay with a solid block and a soft shadow-like edge at (x, y).
Image overlay_at(int w, int h, int x, int y) {
    Image ov(w, h);
    // The loops stop at the canvas edge: at (140, 230) only 10 of the 30 rows are drawn on a
    // height of 240. x and y must not be negative, since only the upper ends are checked.
    for (int yy = y; yy < y + 30 && yy < h; ++yy)
        for (int xx = x; xx < x + 20 && xx < w; ++xx) {
            std::uint8_t* p = ov.row(yy) + xx * 4;
            p[0] = 250, p[1] = 240, p[2] = 10;
            p[3] = static_cast<std::uint8_t>(xx == x ? 90 : 255);
        }
    return ov;
}

// The reference for the renderer: composite at full canvas size, then scale, then drop the alpha,
// with nothing reused from an earlier picture.
QImage expected_picture(const Image& overlay, const Image& bg, int dw, int dh) {
    Image composite = bg;
    alpha_composite(composite, overlay);
    return to_display_rgb(lanczos_resize(composite, dw, dh));
}

TEST_F(BackgroundFile, RendererMatchesTheWholeComputationOnEveryMotion) {
    QImage photo(160, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 160; ++x) photo.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x * y) % 256));
    const QString path = home.file("photo.png");
    ASSERT_TRUE(photo.save(path));
    const auto bg = cache.background(path, 160, 240);

    PreviewRenderer renderer;
    // One renderer goes through all positions and sizes, so anything kept from an earlier picture
    // that should have been replaced would show up as a difference.
    for (QPoint at : {QPoint(40, 50), QPoint(47, 61), QPoint(120, 200), QPoint(0, 0)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        const Image ov = overlay_at(160, 240, at.x(), at.y());
        EXPECT_EQ(renderer.render(ov, path, 43, 65), expected_picture(ov, *bg, 43, 65));
        EXPECT_EQ(renderer.render(ov, path, 320, 480), expected_picture(ov, *bg, 320, 480));
        EXPECT_EQ(renderer.render(ov, path, 160, 240), expected_picture(ov, *bg, 160, 240));
    }
    // Twelve renders, one decode: the display size has no part in whether the background is read
    // again. The count is that of the renderer's own cache, not of the fixture's.
    EXPECT_EQ(renderer.backgrounds().decode_count(), 1);

    // Switching to the fill and back keeps the result right.
    const Image ov = overlay_at(160, 240, 10, 10);
    const QImage on_fill = renderer.render(ov, QString(), 43, 65);
    // The block at (10, 10) ends far from the last pixel, so this pixel shows only the fill.
    EXPECT_EQ(on_fill.pixel(42, 64), qRgb(16, 16, 16));
    EXPECT_EQ(renderer.render(ov, path, 43, 65), expected_picture(ov, *bg, 43, 65));
}

TEST_F(BackgroundFile, MotionsAtOneSizeConvertOnlyWhatChangedYetEqualTheWholeComputation) {
    QImage photo(160, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 160; ++x) photo.setPixel(x, y, qRgb((x * 5 + y) % 256, (y * 7) % 256, (x + y * 3) % 256));
    const QString path = home.file("photo.png");
    ASSERT_TRUE(photo.save(path));
    const auto bg = cache.background(path, 160, 240);

    // A drag at 1:1, then fitted, then back at 1:1 and fitted again into the same box: each
    // picture kept by the canvas shows the latest render, equal to the whole computation.
    struct Step {
        QPoint at;
        int dw, dh;
    };
    // The first four steps stay at one size, and the later ones switch between the two, at times
    // with the block standing still. So work kept for one size is met again after the block has
    // moved at the other.
    const Step steps[] = {{{40, 50}, 160, 240}, {{41, 52}, 160, 240}, {{140, 230}, 160, 240}, {{3, 4}, 160, 240},
                          {{3, 4}, 43, 65},     {{60, 61}, 43, 65},   {{62, 58}, 43, 65},   {{62, 58}, 160, 240},
                          {{10, 200}, 160, 240}, {{11, 201}, 43, 65}, {{150, 0}, 43, 65},   {{150, 0}, 160, 240}};
    PreviewRenderer renderer;
    QImage kept;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.at.x() << "," << s.at.y() << " at " << s.dw << "x" << s.dh);
        const Image ov = overlay_at(160, 240, s.at.x(), s.at.y());
        const QImage shown = renderer.render(ov, path, s.dw, s.dh);
        // kept is what the previous step returned. At an equal size it must now show the new step
        // as well, so a caller who wants to hold on to a frame has to copy it. The first step and
        // a change of size skip the check.
        if (kept.size() == shown.size()) {
            EXPECT_EQ(kept, shown);
        }
        kept = shown;
        EXPECT_EQ(shown, expected_picture(ov, *bg, s.dw, s.dh));
    }
}

TEST(OverlayDamage, OnlyWhereTheMovedGroupWasAndIs) {
    ComposedOverlay before;
    before.titles = {QStringLiteral("山河"), QStringLiteral("旧梦")};
    before.main_reach = {100, 200, 180, 600};
    before.bottom_reach = {50, 700, 250, 760};
    // before is captured by reference: setting fit_main on it further down also changes what the
    // later calls compare.
    const auto with = [&](auto change, PixelRect main_reach, PixelRect bottom_reach) {
        ComposedOverlay now = before;
        change(now);
        now.main_reach = main_reach;
        now.bottom_reach = bottom_reach;
        return moved_group_damage(before, now);
    };
    const auto same = [](ComposedOverlay&) {};
    // An empty rectangle means that nothing changed; no value means that the damage cannot be
    // limited to one group's area.
    EXPECT_EQ(with(same, before.main_reach, before.bottom_reach), QRect());
    // The result is the union of the old and the new reach: columns 100 to 187 and rows 197 to 600
    // give 87 x 403, since the right and bottom edges are exclusive.
    EXPECT_EQ(with([](ComposedOverlay& n) { n.params.main_center_x += 7, n.params.main_center_y -= 3; },
                   {107, 197, 187, 597}, before.bottom_reach),
              QRect(100, 197, 87, 403));
    EXPECT_EQ(with([](ComposedOverlay& n) { n.params.bottom_cy += 40; }, before.main_reach, {50, 740, 250, 800}),
              QRect(50, 700, 200, 100));
    // Moving both groups gives no value even though the reaches are equal: the parameters are
    // compared and not just the rectangles. A new fill colour along with a move, or another title,
    // ends the same way.
    EXPECT_EQ(with([](ComposedOverlay& n) { n.params.main_center_x += 1, n.params.bottom_cx += 1; },
                   before.main_reach, before.bottom_reach),
              std::nullopt);
    EXPECT_EQ(with([](ComposedOverlay& n) { n.params.main_center_x += 1, n.params.main_fill.r = 9; },
                   before.main_reach, before.bottom_reach),
              std::nullopt);
    EXPECT_EQ(with([](ComposedOverlay& n) { n.titles.sub_title = QStringLiteral("新梦"); }, before.main_reach,
                   before.bottom_reach),
              std::nullopt);
    // A fitted main title may shrink when the bar moves: only its own moves stay partial.
    before.params.fit_main = true;
    EXPECT_EQ(with([](ComposedOverlay& n) { n.params.bottom_cy -= 40; }, before.main_reach, {50, 660, 250, 720}),
              std::nullopt);
    EXPECT_EQ(with([](ComposedOverlay& n) { n.params.main_center_y += 5; }, {100, 205, 180, 605}, before.bottom_reach),
              QRect(100, 200, 80, 405));
}

// A drag over a photo as the preview runs it, told only what the moved group touched: every
// motion shows what composing and rendering everything again shows, when the groups overlap,
// when one leaves the canvas, at 1:1 and fitted.
TEST_F(BackgroundFile, DragMotionsRecomputingOnlyTheMovedGroupEqualTheWholeComputation) {
    QImage photo(320, 560, QImage::Format_RGB32);
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 320; ++x) photo.setPixel(x, y, qRgb((x * 5 + y) % 256, (y * 7) % 256, (x + y * 3) % 256));
    const QString path = home.file("photo.png");
    ASSERT_TRUE(photo.save(path));
    const auto bg = cache.background(path, 320, 560);

    FormValues form = default_form_values();
    form.set_text(QStringLiteral("var_w"), QStringLiteral("320"));
    form.set_text(QStringLiteral("var_h"), QStringLiteral("560"));
    form.set_text(QStringLiteral("var_main_size"), QStringLiteral("60"));
    const TitlePair titles{QStringLiteral("山河故人"), QStringLiteral("旧梦")};

    struct Motion {
        const char* group;
        double x, y;
        int dw, dh;
    };
    const Motion motions[] = {
        {"main", 0.5, 0.35, 320, 560},  {"main", 0.52, 0.37, 320, 560}, {"main", 0.5, 0.6, 320, 560},
        {"main", 0.02, 0.95, 320, 560}, {"bottom", 0.5, 0.3, 320, 560}, {"bottom", 0.9, 0.05, 320, 560},
        {"main", 0.4, 0.4, 91, 160},    {"main", 0.45, 0.5, 91, 160},   {"bottom", 0.45, 0.55, 91, 160},
        {"bottom", 1.0, 1.0, 91, 160},  {"main", 0.5, 0.1, 320, 560},
    };
    PreviewRenderer renderer;
    std::optional<ComposedOverlay> shown;
    // The form keeps its values from motion to motion, so a step moves no group but the one it
    // names.
    for (const Motion& m : motions) {
        SCOPED_TRACE(testing::Message() << m.group << " " << m.x << "," << m.y << " at " << m.dw << "x" << m.dh);
        const QString prefix = QStringLiteral("var_%1_").arg(QString::fromLatin1(m.group));
        form.set_text(prefix + "xr", QString::number(m.x));
        form.set_text(prefix + "yr", QString::number(m.y));
        ComposedOverlay now{compose_params_from_form(form), titles, {}, {}};
        const Overlay overlay = _compose_overlay(now.params, titles.main_title, titles.sub_title);
        now.main_reach = overlay.main_reach;
        now.bottom_reach = overlay.bottom_reach;
        OverlayDamage damage{to_qrect(overlay.main_reach).united(to_qrect(overlay.bottom_reach)), std::nullopt};
        // The first render has nothing to compare with and leaves changed unset. Later ones are
        // measured against the overlay rendered just before.
        if (shown) damage.changed = moved_group_damage(*shown, now);
        // Uniting the ink's bounds with the reach must not enlarge it. A pixel beyond the reach
        // would be left out of the partial work.
        EXPECT_EQ(alpha_bounds(overlay.image).united(damage.ink), damage.ink) << "ink outside the reach";
        EXPECT_EQ(renderer.render(overlay.image, damage, path, m.dw, m.dh),
                  expected_picture(overlay.image, *bg, m.dw, m.dh));
        // Has to follow each render: if a motion were skipped here, the next damage would miss the
        // place the group had in between.
        shown = now;
    }
}

// The colour is taken as it stands, not multiplied by alpha: a fully transparent pixel still shows
// 10, 20, 30.
TEST(DisplayPicture, DropsAlpha) {
    const QImage shown = to_display_rgb(one_pixel(10, 20, 30, 0));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(10, 20, 30));
}

}  // namespace
}  // namespace lt
