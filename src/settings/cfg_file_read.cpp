/*
 * Turns a path into either the wanted members or one worded reason for refusing the file. Cheap
 * checks on existence, kind and size come first, then the bytes are read once and given to
 * read_cfg_object. That reader gives no cause when it refuses, so the steps after it only sort the
 * failure into a message.
 */
#include "settings/cfg_file_read.h"

#include "common/io_errors.h"
#include "settings/cfg_file.h"
#include "settings/cfg_json_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace lt {

CfgFileRead read_cfg_file_object(const QString& path, const std::function<bool(std::string_view key)>& wanted) {
    const QFileInfo info(path);
    if (!info.exists()) return {std::nullopt, QStringLiteral("文件不存在")};
    if (!info.isFile()) return {std::nullopt, QStringLiteral("不是普通文件")};
    if (info.size() > CFG_FILE_MAX_BYTES) return {std::nullopt, QStringLiteral("文件过大")};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // QFile gives no errno here, so the open is repeated to obtain one. O_NONBLOCK keeps it
        // from hanging if the path has meanwhile become a pipe.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int err = fd < 0 ? errno : 0;
        if (fd >= 0) ::close(fd);
        return {std::nullopt, io_error_reason(err)};
    }
    errno = 0;
    // One byte beyond the limit is requested, so a file that grew after the size check is still
    // noticed.
    const QByteArray bytes = f.read(CFG_FILE_MAX_BYTES + 1);
    if (f.error() != QFileDevice::NoError) return {std::nullopt, io_error_reason(errno)};
    if (bytes.size() > CFG_FILE_MAX_BYTES) return {std::nullopt, QStringLiteral("文件过大")};
    if (bytes.trimmed().isEmpty()) return {std::nullopt, QStringLiteral("文件为空")};
    std::optional<CfgJson> obj = read_cfg_object(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), wanted);
    if (obj) return {std::move(obj), {}};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    if (utf8.hasError()) return {std::nullopt, QStringLiteral("不是有效的 UTF-8 文本")};
    if (nlohmann::json::accept(bytes.constData(), bytes.constData() + bytes.size()))
        return {std::nullopt, QStringLiteral("内容不是 JSON 对象")};
    return {std::nullopt, QStringLiteral("不是有效的 JSON，文件可能已损坏或不完整")};
}

}  // namespace lt
