#include "settings/cfg_file.h"

#include "settings/cfg_format.h"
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

}  // namespace

std::optional<QByteArray> read_cfg_bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

CfgJson cfg_object_from_bytes(const QByteArray& bytes) {
    // The JSON reader would skip a byte-order mark silently; the file format has none.
    if (bytes.startsWith("\xEF\xBB\xBF") || !bytes.isValidUtf8()) return CfgJson::object();
    // When a key occurs twice, the reader keeps the last value.
    CfgJson parsed = CfgJson::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return CfgJson::object();
    return parsed;
}

StickerConfig record_from_file_object(const CfgJson& file_obj, const CfgRecordWriter& write) {
    CfgJson held = cfg_to_object(StickerConfig{});
    // Values are held as found, whatever their type, until the migrations have read them.
    for (const auto& [key, value] : file_obj.items())
        if (held.contains(key)) held[key] = value;
    migrate_cfg(held, file_obj, [&](const CfgJson& record) { write(cfg_from_object(record)); });
    return cfg_from_object(held);
}

StickerConfig load_cfg_with(const CfgPaths& paths, const CfgRecordWriter& write) {
    CfgJson file_obj = CfgJson::object();
    if (const auto path = chosen_file(paths))
        if (const auto bytes = read_cfg_bytes(*path)) file_obj = cfg_object_from_bytes(*bytes);
    return record_from_file_object(file_obj, write);
}

StickerConfig _load_cfg(const CfgPaths& paths) {
    return load_cfg_with(paths, [&](const StickerConfig& cfg) { _save_cfg(cfg, paths.current); });
}

bool _save_cfg(const StickerConfig& cfg, const QString& path) { return write_cfg_bytes(path, serialize_cfg(cfg)); }

bool write_cfg_bytes(const QString& path, const QByteArray& bytes) {
    // Written beside the target and renamed over it once flushed, so a crash or a full disk
    // leaves the previous whole file rather than a truncated one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // commit() does not notice a write that fails while it flushes the buffer (it would rename
    // a truncated file into place), so the flush is checked here first.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace lt
