#pragma once
// The picture behind the preview: the chosen background file decoded and stretched to the
// canvas size, or a dark fill. A video file gives its frame at the chosen time. The stretched
// picture is kept while the file's path, size and modification time, the frame's time and the
// canvas size stay the same, so a drag does not decode it again on every motion, while a
// changed file is picked up at once.

#include "common/types.h"
#include "preview/background_loader.h"
#include "preview/video_frame.h"
#include "render/image.h"

#include <QDateTime>
#include <QString>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

namespace lt {

// A refresh of the preview that failed; the message is shown in the log.
struct PreviewError : std::runtime_error {
    explicit PreviewError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Shown where no background picture is chosen or the chosen path names no file.
inline constexpr Rgba PREVIEW_FILL{16, 16, 16, 255};

// Pictures of more pixels than this are not opened (a 48-megapixel phone photo is well inside).
inline constexpr qint64 BACKGROUND_MAX_PIXELS = 200'000'000;
// Nor those that would decode into more pixels than this (formats without scaled decoding).
inline constexpr qint64 BACKGROUND_MAX_DECODED_PIXELS = 120'000'000;

// Decodes a PNG, JPEG, WebP or BMP file (any format Qt reads) into straight RGBA. Given the
// size to fill, a JPEG larger than that both ways comes out at exactly that size, through
// libjpeg's scaled decoding, which saves most of the time and memory of a large photo.
// Throws PreviewError, with the reason in words, when the file cannot be read or decoded or
// is too large.
Image decode_picture(const QString& path, int fill_w = 0, int fill_h = 0);

class BackgroundCache {
public:
    // The background for a canvas of w x h. path is the background text with surrounding white
    // space already removed: empty, or a picture path naming no regular file, gives the fill.
    // Without a loader, throws PreviewError when the file cannot be decoded (a video path that
    // names no regular file included); what was kept before stays kept. With a loader, a video
    // frame not yet read gives the picture shown before, or the fill, while loading() holds;
    // a video that cannot be read gives the fill, with failure() saying why.
    std::shared_ptr<const Image> background(const QString& path, int w, int h);

    // Video frames are read by the loader, off the calling thread, from now on.
    void set_loader(BackgroundLoader* loader) { loader_ = loader; }
    // The last call's video frame is still being read.
    bool loading() const { return loading_; }
    // Why the last call's video could not be shown; empty when it could.
    const QString& failure() const { return failure_; }

    // The time in seconds of the frame a video background shows (see read_video_frame).
    void set_video_time(double seconds) { video_time_ = std::isfinite(seconds) ? seconds : 0.0; }

    // How many pictures were decoded so far.
    int decode_count() const { return decodes_; }

private:
    struct Key {
        QString path;  // empty for the fill
        qint64 size = -1;
        QDateTime mtime;
        double time = 0.0;  // videos only
        int w = 0, h = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    std::shared_ptr<const Image> image_;
    int decodes_ = 0;
    double video_time_ = 0.5;
    // The last video frame at full size, so that a new canvas size does not decode it again.
    Key frame_key_;
    std::shared_ptr<const Image> frame_;
    BackgroundLoader* loader_ = nullptr;
    bool loading_ = false;
    QString failure_;
    Key failed_key_;  // the frame whose reading failed, and why
    QString failed_text_;

    std::shared_ptr<const Image> video_frame(const Key& frame_key);
};

// "无法读取背景视频 {path}（{reason}）" for a video path that names no regular file or whose
// current version was found unreadable; nothing otherwise (a file not yet tried included).
std::optional<QString> known_video_problem(const QString& path);

// The frame of the video at path at the given time, upright. Throws PreviewError
// "无法读取背景视频 {path}（{reason}）".
Image decode_video_background(const QString& path, double seconds);

}  // namespace lt
