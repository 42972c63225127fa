// Video files behind the preview: clips made here through FFmpeg's encoders, read back through
// the background loader, upright and at the chosen time, and damaged files refused in words.
#include "preview/background_cache.h"
#include "preview/video_frame.h"

#include "support/temp_home.h"
#include "support/test_clips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lt {
namespace {

using test::ClipShape;
using test::frame_grey;
using test::TempHome;

constexpr int W = 72, H = 128;

// Within the loss of H.264 on flat areas.
void expect_near(const Image& img, int x, int y, int r, int g, int b, const QString& what) {
    const std::uint8_t* p = img.row(y) + x * 4;
    EXPECT_LE(std::abs(p[0] - r), 8) << what.toStdString() << " at " << x << "," << y;
    EXPECT_LE(std::abs(p[1] - g), 8) << what.toStdString() << " at " << x << "," << y;
    EXPECT_LE(std::abs(p[2] - b), 8) << what.toStdString() << " at " << x << "," << y;
    EXPECT_EQ(p[3], 255);
}

QString truncated_copy(const QString& from, const QString& to) {
    QFile in(from);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    return test::write_file(to, bytes.left(bytes.size() / 2));
}

TEST(VideoBackground, ClipsThroughTheLoader) {
    TempHome home;
    const QString portrait = home.file(QStringLiteral("竖屏.mp4"));
    ClipShape rotated_shape;
    rotated_shape.stored_rotated = true;
    const QString rotated = home.file(QStringLiteral("rotated.mov"));
    ClipShape keyed_shape;
    keyed_shape.key_interval = 3;
    const QString keyed = home.file(QStringLiteral("keyed.mkv"));
    ASSERT_EQ(test::write_test_clip(portrait, {}), QString());
    ASSERT_EQ(test::write_test_clip(rotated, rotated_shape), QString());
    ASSERT_EQ(test::write_test_clip(keyed, keyed_shape), QString());
    const QString truncated = truncated_copy(portrait, home.file(QStringLiteral("truncated.mp4")));
    const QString audio = home.file(QStringLiteral("audio.mov"));
    ASSERT_EQ(test::write_audio_only_clip(audio), QString());
    const QString text = test::write_file(home.file(QStringLiteral("notes.mp4")), "第一行\n第二行\n");

    struct Case {
        QString path;
        double time;
        int frame;         // the frame expected, or -1 for an error
        QString reason;    // the reason expected in the error
    } cases[] = {
        {portrait, 0.5, 5, {}},
        {portrait, 0.0, 0, {}},
        {portrait, 0.55, 5, {}},   // the frame that is showing at that time
        {portrait, 99.0, 9, {}},   // past the end: the last frame
        {portrait, -3.0, 0, {}},
        {rotated, 0.5, 5, {}},     // stored on its side, shown upright
        {keyed, 0.7, 7, {}},       // from a key frame in the middle of the file
        {keyed, 0.2, 2, {}},
        {truncated, 0.5, -1, QStringLiteral("文件已损坏或不是可识别的视频")},
        {audio, 0.5, -1, QStringLiteral("文件里没有视频画面")},
        {text, 0.5, -1, QStringLiteral("文件已损坏或不是可识别的视频")},
    };
    for (const Case& c : cases) {
        const QString what = QStringLiteral("%1 at %2").arg(QFileInfo(c.path).fileName()).arg(c.time);
        BackgroundCache cache;
        cache.set_video_time(c.time);
        if (c.frame < 0) {
            try {
                cache.background(c.path, W, H);
                ADD_FAILURE() << what.toStdString() << " gave a picture";
            } catch (const PreviewError& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("无法读取背景视频 %1（%2）").arg(c.path, c.reason));
            }
            continue;
        }
        const auto img = cache.background(c.path, W, H);
        ASSERT_EQ(img->width(), W);
        ASSERT_EQ(img->height(), H);
        expect_near(*img, W / 2, 4, 220, 30, 30, what + " top band");
        expect_near(*img, 4, H / 8, 220, 30, 30, what + " top band, left");
        const int g = frame_grey(c.frame);
        expect_near(*img, W / 2, H - 8, g, g, g, what + " body");
        expect_near(*img, W - 4, H / 2, g, g, g, what + " body, right");
    }
}

TEST(VideoBackground, DecodedOncePerFileAndTime) {
    TempHome home;
    const QString clip = home.file(QStringLiteral("clip.mp4"));
    ASSERT_EQ(test::write_test_clip(clip, {}), QString());
    BackgroundCache cache;
    cache.set_video_time(0.3);
    const auto first = cache.background(clip, W, H);
    EXPECT_EQ(cache.background(clip, W, H), first);  // a drag motion: the same picture
    EXPECT_EQ(cache.decode_count(), 1);
    cache.background(clip, W * 2, H * 2);  // another canvas size: stretched again, not decoded
    EXPECT_EQ(cache.decode_count(), 1);
    cache.set_video_time(0.6);
    const auto later = cache.background(clip, W, H);
    EXPECT_EQ(cache.decode_count(), 2);
    expect_near(*later, W / 2, H - 8, frame_grey(6), frame_grey(6), frame_grey(6), QStringLiteral("0.6 s"));
}

TEST(VideoBackground, ExtensionsInAnyCase) {
    for (const char* name : {"a.mp4", "b.MOV", "c.m4v", "d.mkv", "e.WebM", "f.avi"})
        EXPECT_TRUE(is_video_path(QString::fromLatin1(name))) << name;
    for (const char* name : {"a.png", "b.jpg", "mp4", "c.mp4.txt", ""})
        EXPECT_FALSE(is_video_path(QString::fromLatin1(name))) << name;
}

}  // namespace
}  // namespace lt
