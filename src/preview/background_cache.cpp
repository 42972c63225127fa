#include "preview/background_cache.h"

#include "preview/lanczos_resample.h"
#include "preview/picture_read_reason.h"
#include "render/font.h"
#include "titles/title_files.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstring>
#include <map>
#include <mutex>

namespace lt {

namespace {

Image filled(int w, int h, Rgba c) {
    Image img(w, h);
    const std::uint8_t px[4] = {c.r, c.g, c.b, c.a};
    std::uint8_t* p = img.data();
    for (std::size_t i = 0; i < img.byte_size(); i += 4) std::memcpy(p + i, px, 4);
    return img;
}

QString video_failure_text(const QString& path, const QString& reason) {
    return QStringLiteral("无法读取背景视频 %1（%2）").arg(path, reason);
}

// Why a video path cannot even be opened: it names nothing, or no regular file (a folder, a
// pipe that would wait for a writer, a device).
std::optional<QString> unopenable_video(const QString& path) {
    if (const auto kind = non_regular_kind(literal_path(path))) return video_failure_text(path, *kind + QStringLiteral("，不是普通文件"));
    if (!QFileInfo(literal_path(path)).isFile()) return video_failure_text(path, QStringLiteral("文件不存在"));
    return std::nullopt;
}

// Videos found unreadable, by path, with the version of the file that was tried: the field's
// red frame asks here rather than reading the clip again on the window's thread.
struct KnownFailure {
    qint64 size;
    QDateTime mtime;
    QString text;
};
std::mutex known_failures_mutex;
std::map<QString, KnownFailure> known_failures;

void remember_failure(const QString& path, qint64 size, const QDateTime& mtime, const QString& text) {
    const std::lock_guard lock(known_failures_mutex);
    if (known_failures.size() > 64) known_failures.clear();
    known_failures[path] = {size, mtime, text};
}

}  // namespace

std::optional<QString> known_video_problem(const QString& path) {
    if (path.isEmpty() || !is_video_path(path)) return std::nullopt;
    if (const auto wrong = unopenable_video(path)) return wrong;
    const QFileInfo info(literal_path(path));
    const std::lock_guard lock(known_failures_mutex);
    const auto known = known_failures.find(path);
    if (known != known_failures.end() && known->second.size == info.size() && known->second.mtime == info.lastModified())
        return known->second.text;
    return std::nullopt;
}

Image decode_picture(const QString& path, int fill_w, int fill_h) {
    // Qt's own limit (128 MB by default) would refuse an ordinary phone photo; the sizes are
    // checked here instead, with a reason the user can read.
    QImageReader::setAllocationLimit(static_cast<int>(BACKGROUND_MAX_DECODED_PIXELS * 4 / (1024 * 1024) + 1));
    QImageReader reader(literal_path(path));
    // The picture is shown as stored, like any other pixel data, without turning it upright.
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    if (full.isValid()) {
        const qint64 pixels = qint64(full.width()) * full.height();
        QSize decoded = full;
        // A JPEG larger than the canvas both ways is decoded straight to the canvas size:
        // libjpeg's scaled decoding does most of the work, so a phone photo never exists at
        // full size in memory. Anything else is decoded whole and stretched with Lanczos.
        if (fill_w > 0 && fill_h > 0 && full.width() > fill_w && full.height() > fill_h && reader.format() == "jpeg" &&
            reader.supportsOption(QImageIOHandler::ScaledSize)) {
            decoded = QSize(fill_w, fill_h);
            reader.setScaledSize(decoded);
        }
        if (pixels > BACKGROUND_MAX_PIXELS || qint64(decoded.width()) * decoded.height() > BACKGROUND_MAX_DECODED_PIXELS)
            throw PreviewError(QStringLiteral("背景图片太大：%1 是 %2×%3 像素（%4 万像素），超过可打开的大小。")
                                   .arg(path)
                                   .arg(full.width())
                                   .arg(full.height())
                                   .arg(pixels / 10000));
    }
    const QImage img = reader.read();
    if (img.isNull())
        throw PreviewError(QStringLiteral("无法读取背景图片 %1（%2）").arg(path, picture_read_reason(reader)));
    return Image::from_qimage(img);
}

Image decode_video_background(const QString& path, double seconds) {
    try {
        return read_video_frame(literal_path(path), seconds).image;
    } catch (const VideoError& e) {
        throw PreviewError(video_failure_text(path, QString::fromUtf8(e.what())));
    }
}

std::shared_ptr<const Image> BackgroundCache::background(const QString& path, int w, int h) {
    Key key;
    key.w = w;
    key.h = h;
    loading_ = false;
    failure_.clear();
    const bool video = !path.isEmpty() && is_video_path(path);
    const QFileInfo info(literal_path(path));
    if (!path.isEmpty() && info.isFile()) {
        key.path = path;
        key.size = info.size();
        key.mtime = info.lastModified();
        if (video) key.time = video_time_;
    } else if (video) {
        // A clip that is not there is as unreadable as a damaged one, and said the same way.
        const QString wrong = unopenable_video(path).value_or(QString());
        if (!loader_) throw PreviewError(wrong);
        failure_ = wrong;
    }
    if (image_ && key == key_ && failure_.isEmpty()) return image_;

    std::shared_ptr<const Image> made;
    if (key.path.isEmpty()) {
        made = std::make_shared<const Image>(filled(w, h, PREVIEW_FILL));
    } else if (video) {
        Key frame_key = key;
        frame_key.w = frame_key.h = 0;
        const std::shared_ptr<const Image> frame = video_frame(frame_key);
        if (!frame) {
            // Still being read: the picture shown before stays; unreadable: the fill.
            if (loading_ && image_ && image_->width() == w && image_->height() == h) return image_;
            made = std::make_shared<const Image>(filled(w, h, PREVIEW_FILL));
            key_ = {};
            image_ = made;
            return image_;
        }
        made = std::make_shared<const Image>(lanczos_resize(*frame, w, h));
    } else {
        ++decodes_;
        made = std::make_shared<const Image>(lanczos_resize(decode_picture(path, w, h), w, h));
    }
    key_ = key;
    image_ = made;
    return image_;
}

// The full-size frame for the key, or null while the loader reads it or when it failed.
std::shared_ptr<const Image> BackgroundCache::video_frame(const Key& frame_key) {
    if (frame_ && frame_key == frame_key_) return frame_;
    if (!loader_) {
        ++decodes_;
        frame_ = std::make_shared<const Image>(decode_video_background(frame_key.path, frame_key.time));
        frame_key_ = frame_key;
        return frame_;
    }
    if (frame_key == failed_key_) {
        failure_ = failed_text_;
        return nullptr;
    }
    const FrameRequest request{frame_key.path, frame_key.size, frame_key.mtime, frame_key.time};
    if (std::optional<FrameResult> result = loader_->take_result(); result && result->request == request) {
        ++decodes_;
        if (result->frame) {
            frame_ = std::move(result->frame);
            frame_key_ = frame_key;
            return frame_;
        }
        failed_key_ = frame_key;
        failed_text_ = result->failure;
        failure_ = failed_text_;
        remember_failure(frame_key.path, frame_key.size, frame_key.mtime, failed_text_);
        return nullptr;
    }
    loader_->request(request);
    loading_ = true;
    return nullptr;
}

}  // namespace lt
