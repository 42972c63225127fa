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

// The file's top-level object, or an empty object when the file cannot be read, is not UTF-8,
// starts with a byte-order mark, is not JSON or holds something else than an object.
CfgJson read_file_object(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return CfgJson::object();
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return CfgJson::object();
    // The JSON reader would skip a byte-order mark silently; the file format has none.
    if (bytes.startsWith("\xEF\xBB\xBF") || !bytes.isValidUtf8()) return CfgJson::object();
    // When a key occurs twice, the reader keeps the last value.
    CfgJson parsed = CfgJson::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return CfgJson::object();
    return parsed;
}

}  // namespace

StickerConfig load_cfg_with(const CfgPaths& paths, const CfgRecordWriter& write) {
    CfgJson held = cfg_to_object(StickerConfig{});
    CfgJson file_obj = CfgJson::object();
    if (const auto path = chosen_file(paths)) file_obj = read_file_object(*path);
    // Values are held as found, whatever their type, until the migrations have read them.
    for (const auto& [key, value] : file_obj.items())
        if (held.contains(key)) held[key] = value;
    migrate_cfg(held, file_obj, [&](const CfgJson& record) { write(cfg_from_object(record)); });
    return cfg_from_object(held);
}

StickerConfig _load_cfg(const CfgPaths& paths) {
    return load_cfg_with(paths, [&](const StickerConfig& cfg) { _save_cfg(cfg, paths.current); });
}

bool _save_cfg(const StickerConfig& cfg, const QString& path) {
    // Written beside the target and renamed over it once flushed, so a crash or a full disk
    // leaves the previous whole file rather than a truncated one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = serialize_cfg(cfg);
    // commit() does not notice a write that fails while it flushes the buffer (it would rename
    // a truncated file into place), so the flush is checked here first.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace lt
