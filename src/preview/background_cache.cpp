#include "preview/background_cache.h"

#include "preview/lanczos_resample.h"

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

Image decode_picture(const QString& path) {
    QImageReader reader(path);
    // The picture is shown as stored, like any other pixel data, without turning it upright.
    reader.setAutoTransform(false);
    const QImage img = reader.read();
    if (img.isNull())
        throw PreviewError(QStringLiteral("无法读取背景图片 %1：%2").arg(path, reader.errorString()));
    return Image::from_qimage(img);
}

std::shared_ptr<const Image> BackgroundCache::background(const QString& path, int w, int h) {
    Key key;
    key.w = w;
    key.h = h;
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isFile()) {
        key.path = path;
        key.size = info.size();
        key.mtime = info.lastModified();
    }
    if (image_ && key == key_) return image_;

    std::shared_ptr<const Image> made;
    if (key.path.isEmpty()) {
        made = std::make_shared<const Image>(filled(w, h, PREVIEW_FILL));
    } else {
        ++decodes_;
        made = std::make_shared<const Image>(lanczos_resize(decode_picture(path), w, h));
    }
    key_ = key;
    image_ = made;
    return image_;
}

}  // namespace lt
