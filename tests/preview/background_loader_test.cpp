// A video frame read behind the preview's back: a slow decoder holds the loader while the
// caller goes on, the decoding runs on the loader's thread, and the newest request is the one
// answered. Nothing is timed: the decoder waits for the test's word.

#include "preview/background_cache.h"
#include "preview/background_loader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace lt {
namespace {

// A decoder that reports each call and then waits until the test lets it go on; a path
// ending in "bad.mp4" fails as a damaged clip does.
class SlowDecoder {
public:
    Image decode(const QString& path, double seconds) {
        std::unique_lock lock(mutex_);
        calls_.push_back(path);
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_ >= calls_.size(); });
        if (path.endsWith(QStringLiteral("bad.mp4"))) throw PreviewError(QStringLiteral("无法读取背景视频 %1（文件已损坏或不是可识别的视频）").arg(path));
        // Opaque, every pixel's red telling the time asked for.
        Image frame(4, 2);
        for (std::size_t i = 0; i < frame.byte_size(); i += 4) {
            frame.data()[i] = static_cast<std::uint8_t>(seconds * 10);
            frame.data()[i + 3] = 255;
        }
        return frame;
    }
    void wait_for_calls(std::size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return calls_.size() >= n; });
    }
    void release_one() {
        const std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    std::vector<QString> calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::thread::id> threads() {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<QString> calls_;
    std::vector<std::thread::id> threads_;
    std::size_t released_ = 0;
};

// Waits for the loader's word that a result can be taken.
class ReadySignal {
public:
    void notify() {
        const std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    void wait_for(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return count_ >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

FrameRequest request(const char* path, double seconds) { return {QString::fromLatin1(path), 100, {}, seconds}; }

TEST(BackgroundLoader, DecodesOffTheCallersThreadAndTheNewestRequestWins) {
    SlowDecoder decoder;
    ReadySignal ready;
    BackgroundLoader loader([&](const QString& p, double s) { return decoder.decode(p, s); }, [&] { ready.notify(); });

    loader.request(request("/clips/4k.mp4", 9.5));
    decoder.wait_for_calls(1);
    // The first frame is still being decoded, and the caller is free: two newer requests come.
    loader.request(request("/clips/4k.mp4", 1.0));
    loader.request(request("/clips/8k.mp4", 2.0));
    EXPECT_FALSE(loader.take_result().has_value());
    decoder.release_one();  // the overtaken frame is finished and dropped
    decoder.wait_for_calls(2);
    decoder.release_one();
    ready.wait_for(1);

    const std::optional<FrameResult> result = loader.take_result();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->request, request("/clips/8k.mp4", 2.0));
    ASSERT_TRUE(result->frame);
    EXPECT_EQ(result->frame->data()[0], 20);
    EXPECT_FALSE(loader.take_result().has_value()) << "a result is taken once";
    // The middle request was replaced before it started and never decoded.
    EXPECT_EQ(decoder.calls(), (std::vector<QString>{"/clips/4k.mp4", "/clips/8k.mp4"}));
    for (const std::thread::id id : decoder.threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(BackgroundLoader, TheCacheShowsTheLastPictureWhileLoadingThenTheFrameOrTheFailure) {
    SlowDecoder decoder;
    ReadySignal ready;
    BackgroundLoader loader([&](const QString& p, double s) { return decoder.decode(p, s); }, [&] { ready.notify(); });
    BackgroundCache cache;
    cache.set_loader(&loader);
    QTemporaryDir dir;
    const QString good = dir.filePath("good.mp4"), bad = dir.filePath("bad.mp4");
    for (const QString& p : {good, bad}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("clip");
    }

    // Asked for: the fill stands in while the frame is read.
    const auto first = cache.background(good, 4, 2);
    EXPECT_TRUE(cache.loading());
    EXPECT_EQ(first->data()[0], PREVIEW_FILL.r);
    decoder.release_one();
    ready.wait_for(1);
    const auto frame = cache.background(good, 4, 2);
    EXPECT_FALSE(cache.loading());
    EXPECT_TRUE(cache.failure().isEmpty());
    EXPECT_EQ(frame->data()[0], 5);  // the frame at 0.5 s

    // A damaged clip: the frame before stays while it is read, then the fill and the reason.
    EXPECT_EQ(cache.background(bad, 4, 2), frame);
    EXPECT_TRUE(cache.loading());
    EXPECT_EQ(known_video_problem(bad), std::nullopt) << "not known before it was tried";
    decoder.release_one();
    ready.wait_for(2);
    const auto after = cache.background(bad, 4, 2);
    const QString reason = QStringLiteral("无法读取背景视频 %1（文件已损坏或不是可识别的视频）").arg(bad);
    EXPECT_EQ(cache.failure(), reason);
    EXPECT_EQ(after->data()[0], PREVIEW_FILL.r);
    EXPECT_EQ(known_video_problem(bad), reason);
}

struct MissingCase {
    const char* what;
    QString path;
    QString reason;
};

TEST(BackgroundLoader, ClipsThatAreNoFilesAreNamedLikeDamagedOnes) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder.mp4");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir.filePath("pipe.mov");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = dir.filePath("device.mp4");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    const std::vector<MissingCase> cases = {
        {"missing", dir.filePath("missing.mp4"), QStringLiteral("文件不存在")},
        {"folder", folder, QStringLiteral("文件夹，不是普通文件")},
        {"fifo", pipe, QStringLiteral("命名管道，不是普通文件")},
        {"device", device, QStringLiteral("设备，不是普通文件")},
    };
    BackgroundLoader loader([](const QString&, double) -> Image { throw PreviewError(QStringLiteral("never opened")); });
    BackgroundCache cache;
    cache.set_loader(&loader);
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = QStringLiteral("无法读取背景视频 %1（%2）").arg(c.path, c.reason);
        EXPECT_EQ(known_video_problem(c.path), text);
        const auto shown = cache.background(c.path, 4, 2);
        EXPECT_EQ(cache.failure(), text);
        EXPECT_FALSE(cache.loading());
        EXPECT_EQ(shown->data()[0], PREVIEW_FILL.r);
    }
}

}  // namespace
}  // namespace lt
