#pragma once
// A video background's frame read on a thread of its own, so that the window never waits on a
// clip: probing and decoding a frame far past a key frame of a 4K or 8K clip takes seconds.
// A newer request replaces one not yet started, and the result of a request that a newer one
// has overtaken while it was being decoded is dropped: only the newest request is answered.

#include "render/image.h"

#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace lt {

// A frame of one version of a file: the same path rewritten is another request.
struct FrameRequest {
    QString path;
    qint64 size = -1;
    QDateTime mtime;
    double seconds = 0.0;
    bool operator==(const FrameRequest&) const = default;
};

struct FrameResult {
    FrameRequest request;
    std::shared_ptr<const Image> frame;  // null when the frame could not be read
    QString failure;                     // "无法读取背景视频 {path}（{reason}）" then
};

// The frame at path and seconds, upright; throws PreviewError with the reason in words.
using FrameDecoder = std::function<Image(const QString& path, double seconds)>;

class BackgroundLoader {
public:
    // ready is called on the loader's thread each time a result can be taken.
    explicit BackgroundLoader(FrameDecoder decoder, std::function<void()> ready = {});
    // Waits for the frame being decoded, if any; nothing is called afterwards.
    ~BackgroundLoader();
    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

    // Asks for a frame and returns at once. Asking again for the newest request does nothing.
    void request(const FrameRequest& r);
    // The newest request's result once it is there (taken once), else nothing.
    std::optional<FrameResult> take_result();

private:
    void work();

    FrameDecoder decoder_;
    std::function<void()> ready_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<FrameRequest> newest_;  // the request to be answered
    std::optional<FrameRequest> pending_;  // not yet started
    std::optional<FrameResult> result_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lt
