#include "settings/cfg_file.h"

#include "settings/cfg_fields.h"
#include "settings/cfg_format.h"
#include "settings/cfg_json_reader.h"
#include "settings/cfg_load.h"
#include "settings/cfg_migrations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <optional>

namespace lt {

QString home_folder() { return QDir::homePath(); }

CfgPaths cfg_paths_in(const QString& home) {
    const QDir dir(home);
    return {dir.filePath(QStringLiteral(".title_sticker_cn_v1_5.json")),
            {dir.filePath(QStringLiteral(".title_sticker_cn_v1_1.json"))}};
}

namespace {

// The current file when it exists (even when it cannot be read: an unreadable current file
// must not bring back older settings), else the first older file that exists.
std::optional<QString> chosen_file(const CfgPaths& paths) {
    if (QFileInfo::exists(paths.current)) return paths.current;
    for (const QString& p : paths.legacy)
        if (QFileInfo::exists(p)) return p;
    return std::nullopt;
}

// The wanted members of a file's bytes, or nothing when they are not a settings object.
std::optional<CfgJson> field_members(const QByteArray& bytes) {
    const auto& fields = cfg_field_keys();
    return read_cfg_object(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           [&](std::string_view key) { return fields.contains(key); });
}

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

CfgJson cfg_object_from_bytes(const QByteArray& bytes) { return field_members(bytes).value_or(CfgJson::object()); }

StickerConfig record_from_file_object(const CfgJson& file_obj, const CfgRecordWriter& write) {
    CfgJson held = cfg_to_object(StickerConfig{});
    // Values are held as found, whatever their type, until the migrations have read them.
    for (const auto& [key, value] : file_obj.items())
        if (held.contains(key)) held[key] = value;
    migrate_cfg(held, file_obj, [&](const CfgJson& record) { write(cfg_from_object(record)); });
    return cfg_from_object(held);
}

StickerConfig load_cfg_with(const CfgPaths& paths, const CfgRecordWriter& write, bool* current_unreadable) {
    CfgJson file_obj = CfgJson::object();
    if (current_unreadable) *current_unreadable = false;
    if (const auto path = chosen_file(paths)) {
        std::optional<CfgJson> read;
        if (const auto bytes = read_cfg_bytes(*path)) read = field_members(*bytes);
        if (current_unreadable) *current_unreadable = !read && *path == paths.current;
        if (read) file_obj = std::move(*read);
    } else {
        // No settings yet: a new creator's long titles fit. A file keeps its own choice.
        StickerConfig fresh = record_from_file_object(file_obj, write);
        fresh.main_auto_shrink = 1;
        return fresh;
    }
    return record_from_file_object(file_obj, write);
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
