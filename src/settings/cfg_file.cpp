#include "settings/cfg_file.h"

#include "settings/cfg_format.h"
#include "settings/cfg_load.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace lt {

QString home_folder() { return QDir::homePath(); }

CfgPaths cfg_paths_in(const QString& home) {
    const QDir dir(home);
    return {dir.filePath(QStringLiteral(".title_sticker_cn_v1_5.json")),
            {dir.filePath(QStringLiteral(".title_sticker_cn_v1_1.json"))}};
}

namespace {

// Writes bytes the way every settings-format file is written; the reason in words on failure.
QString write_whole_file(const QString& path, const QByteArray& bytes, const WriteCall& write) {
    // Written beside the target, flushed to the disk and renamed over it, so a crash or a full
    // disk leaves the previous whole file rather than a truncated one. The temporary name is
    // this process's own: two instances saving at once never write into one file.
    static std::atomic<unsigned> counter{0};
    QString reason;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temp = QStringLiteral("%1.%2-%3.part")
                                 .arg(path, QString::number(QCoreApplication::applicationPid()),
                                      QString::number(counter.fetch_add(1)));
        bool taken = false;
        reason = replace_file_via(path, temp, bytes, true, write, &taken);
        if (!taken) break;
    }
    if (reason.isEmpty()) return {};
    return QStringLiteral("无法写入设置文件 %1（%2）").arg(path, reason);
}

}  // namespace

std::optional<QByteArray> read_cfg_bytes(const QString& path) {
    // Only a regular file up to the size cap is opened: a pipe would block the start, a device
    // or a huge file would never end, and a folder holds no settings.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > CFG_FILE_MAX_BYTES) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // The size may have changed since it was asked; one byte more than the cap tells.
    QByteArray bytes = f.read(CFG_FILE_MAX_BYTES + 1);
    if (f.error() != QFileDevice::NoError || bytes.size() > CFG_FILE_MAX_BYTES) return std::nullopt;
    return bytes;
}

StickerConfig _load_cfg(const CfgPaths& paths) {
    return load_cfg_with(paths, [&](const StickerConfig& cfg) { _save_cfg(cfg, paths.current); });
}

bool write_cfg_bytes(const QString& path, const QByteArray& bytes) {
    return write_whole_file(path, bytes, system_write()).isEmpty();
}

QString save_cfg_file(const StickerConfig& cfg, const QString& path, const WriteCall& write) {
    return write_whole_file(path, serialize_cfg(cfg), write);
}

bool _save_cfg(const StickerConfig& cfg, const QString& path) { return save_cfg_file(cfg, path).isEmpty(); }

QString unreadable_copy_path(const QString& cfg_path) { return cfg_path + QStringLiteral(".unreadable"); }

QString keep_unreadable_copy(const QString& cfg_path) {
    if (!QFileInfo(cfg_path).isFile()) return {};
    const QString copy = unreadable_copy_path(cfg_path);
    QFile old_copy(copy);
    if (old_copy.exists() && !old_copy.remove())
        return QStringLiteral("无法替换旧的备份 %1（%2）").arg(copy, old_copy.errorString());
    QFile original(cfg_path);
    if (!original.copy(copy)) return QStringLiteral("无法备份设置文件到 %1（%2）").arg(copy, original.errorString());
    return {};
}

}  // namespace lt
