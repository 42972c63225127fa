#pragma once
// The settings file: one JSON object of the record's fields in record order, read tolerantly,
// upgraded from older stored versions, and always written whole and canonically.

#include "common/io_errors.h"
#include "common/sticker_config.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace lt {

// The user's home folder as the platform reports it (HOME on Linux).
QString home_folder();

struct CfgPaths {
    QString current;       // CFG_PATH: ".title_sticker_cn_v1_5.json" in the home folder
    QStringList legacy;    // LEGACY_CFG_PATHS: ".title_sticker_cn_v1_1.json" in the home folder
};
CfgPaths cfg_paths_in(const QString& home);

// Settings files larger than this are not read: they count as unreadable.
inline constexpr qint64 CFG_FILE_MAX_BYTES = 4 * 1024 * 1024;

// Reads the record from the current file, else the first older one that exists, else defaults;
// runs the version migrations, each of which writes the whole record to the current path.
StickerConfig _load_cfg(const CfgPaths& paths);

// Writes the whole record to path; the file on disk is always either the old or the new
// whole record. Returns "无法写入设置文件 {path}（{reason}）" when writing failed, with the
// reason in words (io_error_reason), empty text when it worked. write stands in for the
// system's write call.
QString save_cfg_file(const StickerConfig& cfg, const QString& path, const WriteCall& write = system_write());
// The same, as a plain success flag.
bool _save_cfg(const StickerConfig& cfg, const QString& path);

// Where an unreadable settings file is kept before a save replaces it.
QString unreadable_copy_path(const QString& cfg_path);
// Copies the file at cfg_path to unreadable_copy_path, replacing an older copy. A path that is
// no longer there or is no regular file (a folder, a pipe) has nothing to keep. Returns the
// reason in words when the copy failed, empty text otherwise.
QString keep_unreadable_copy(const QString& cfg_path);

// Replaces the file's whole content with bytes the way _save_cfg does (never half-written).
bool write_cfg_bytes(const QString& path, const QByteArray& bytes);

// A file in the settings format (the settings file, a style file), read whole; nothing when it
// cannot be read at all (missing, not a regular file, larger than CFG_FILE_MAX_BYTES, no
// permission, a read error).
std::optional<QByteArray> read_cfg_bytes(const QString& path);

}  // namespace lt
