#include "settings/cfg_file.h"

#include "settings/cfg_fields.h"
#include "settings/cfg_format.h"
#include "settings/cfg_json_reader.h"
#include "settings/cfg_load.h"
#include "settings/cfg_migrations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

struct FileObject {
    bool readable = false;
    CfgJson object = CfgJson::object();
};

// The file's wanted members. Only a regular file up to the size cap is opened: a pipe would
// block the start, a device or a huge file would never end, and a folder holds no settings.
FileObject read_file_object(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > CFG_FILE_MAX_BYTES) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The size may have changed since it was asked; one byte more than the cap tells.
    const QByteArray bytes = f.read(CFG_FILE_MAX_BYTES + 1);
    if (f.error() != QFileDevice::NoError || bytes.size() > CFG_FILE_MAX_BYTES) return {};
    const auto& fields = cfg_field_keys();
    auto parsed = read_cfg_object(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                  [&](std::string_view key) { return fields.contains(key); });
    if (!parsed) return {};
    return {true, std::move(*parsed)};
}

}  // namespace

StickerConfig load_cfg_with(const CfgPaths& paths, const CfgRecordWriter& write, bool* current_unreadable) {
    CfgJson held = cfg_to_object(StickerConfig{});
    CfgJson file_obj = CfgJson::object();
    if (current_unreadable) *current_unreadable = false;
    if (const auto path = chosen_file(paths)) {
        FileObject read = read_file_object(*path);
        if (current_unreadable) *current_unreadable = !read.readable && *path == paths.current;
        file_obj = std::move(read.object);
    }
    // Values are held as found, whatever their type, until the migrations have read them.
    for (const auto& [key, value] : file_obj.items())
        if (held.contains(key)) held[key] = value;
    migrate_cfg(held, file_obj, [&](const CfgJson& record) { write(cfg_from_object(record)); });
    return cfg_from_object(held);
}

StickerConfig _load_cfg(const CfgPaths& paths) {
    return load_cfg_with(paths, [&](const StickerConfig& cfg) { _save_cfg(cfg, paths.current); });
}

QString save_cfg_file(const StickerConfig& cfg, const QString& path) {
    auto failed = [&](const QString& reason) { return QStringLiteral("无法写入设置文件 %1（%2）").arg(path, reason); };
    // Written beside the target and renamed over it once flushed, so a crash or a full disk
    // leaves the previous whole file rather than a truncated one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return failed(f.errorString());
    const QByteArray bytes = serialize_cfg(cfg);
    // commit() does not notice a write that fails while it flushes the buffer (it would rename
    // a truncated file into place), so the flush is checked here first.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const QString reason = f.errorString();
        f.cancelWriting();
        return failed(reason);
    }
    if (!f.commit()) return failed(f.errorString());
    return {};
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
