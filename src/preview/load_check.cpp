#include "preview/load_check.h"

#include "common/parse.h"
#include "preview/background_cache.h"
#include "preview/video_frame.h"
#include "render/font.h"
#include "render/font_families.h"

#include <QFileInfo>
#include <QImageReader>

#include <exception>

namespace lt {

std::optional<QString> background_problem(const QString& text) {
    const QString path = trim_ws(text);
    if (path.isEmpty()) return std::nullopt;
    // A video is read off the window's thread; what is known of it so far is said here.
    if (is_video_path(path)) return known_video_problem(path);
    if (!QFileInfo(path).isFile()) return QStringLiteral("背景图片不存在：%1").arg(path);
    QImageReader reader(path);
    if (!reader.canRead()) return QStringLiteral("无法读取背景图片 %1：%2").arg(path, reader.errorString());
    return std::nullopt;
}

std::optional<QString> font_problem(const QString& text) {
    const QString field = trim_ws(text);  // as composition reads it
    if (field.isEmpty()) return std::nullopt;
    // A face of a collection other than the first is kept as "{path}#{index}".
    const FontLocation face = font_field_location(field);
    const QString& path = face.path;
    if (const auto kind = non_regular_kind(path)) return QStringLiteral("字体不是文件（%1）：%2").arg(*kind, path);
    if (!QFileInfo(path).isFile()) return QStringLiteral("字体文件不存在：%1").arg(path);
    try {
        open_font(face, 16);  // kept in the cache for the composition that follows
    } catch (const std::exception& e) {
        return QStringLiteral("无法加载字体 %1：%2").arg(path, QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

}  // namespace lt
