/*
 * Turns the error code a QImageReader holds after a failed read into a Chinese phrase for the
 * user, looking at the file itself where one code covers two causes.
 */
#include "preview/picture_read_reason.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace lt {

QString picture_read_reason(const QImageReader& reader) {
    const QString file = reader.fileName();
    switch (reader.error()) {
        case QImageReader::FileNotFoundError:
            // A path that exists but is no regular file, such as a folder, gets its own wording.
            return QFileInfo::exists(file) && !QFileInfo(file).isFile() ? QStringLiteral("不是文件")
                                                                        : QStringLiteral("文件不存在");
        case QImageReader::DeviceError:
            return QFileInfo(file).isReadable() ? QStringLiteral("无法打开文件") : QStringLiteral("没有读取权限");
        case QImageReader::UnsupportedFormatError:
            return QStringLiteral("不是可识别的图片格式（支持 PNG、JPEG、WebP、BMP）");
        case QImageReader::InvalidDataError:
            return QStringLiteral("图片数据损坏或不完整");
        case QImageReader::UnknownError:
            break;
    }
    // Only an unknown error gets here, as the other cases return.
    const QString detail = reader.errorString();
    return detail.isEmpty() ? QStringLiteral("未知错误") : QStringLiteral("未知错误：%1").arg(detail);
}

}  // namespace lt
