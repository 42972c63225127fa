#include "preview/background_cache.h"

#include "preview/lanczos_resample.h"
#include "preview/picture_read_reason.h"
#include "titles/title_files.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstring>

namespace lt {

namespace {

Image filled(int w, int h, Rgba c) {
    Image img(w, h);
    const std::uint8_t px[4] = {c.r, c.g, c.b, c.a};
    std::uint8_t* p = img.data();
    for (std::size_t i = 0; i < img.byte_size(); i += 4) std::memcpy(p + i, px, 4);
    return img;
}

}  // namespace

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
        throw PreviewError(QStringLiteral("无法读取背景视频 %1（%2）").arg(path, QString::fromUtf8(e.what())));
    }
}

std::shared_ptr<const Image> BackgroundCache::background(const QString& path, int w, int h) {
    Key key;
    key.w = w;
    key.h = h;
    const QFileInfo info(literal_path(path));
    if (!path.isEmpty() && info.isFile()) {
        key.path = path;
        key.size = info.size();
        key.mtime = info.lastModified();
        if (is_video_path(path)) key.time = video_time_;
    }
    if (image_ && key == key_) return image_;

    std::shared_ptr<const Image> made;
    if (key.path.isEmpty()) {
        made = std::make_shared<const Image>(filled(w, h, PREVIEW_FILL));
    } else {
        if (is_video_path(path)) {
            Key frame_key = key;
            frame_key.w = frame_key.h = 0;
            if (!frame_ || frame_key != frame_key_) {
                ++decodes_;
                frame_ = std::make_shared<const Image>(decode_video_background(path, key.time));
                frame_key_ = frame_key;
            }
            made = std::make_shared<const Image>(lanczos_resize(*frame_, w, h));
        } else {
            ++decodes_;
            made = std::make_shared<const Image>(lanczos_resize(decode_picture(path, w, h), w, h));
        }
    }
    key_ = key;
    image_ = made;
    return image_;
}

}  // namespace lt
