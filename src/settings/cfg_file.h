#pragma once
// The settings file: one JSON object of the record's fields in record order, read tolerantly,
// upgraded from older stored versions, and always written whole and canonically.

#include "settings/sticker_config.h"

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

// Reads the record from the current file, else the first older one that exists, else defaults;
// runs the version migrations, each of which writes the whole record to the current path.
StickerConfig _load_cfg(const CfgPaths& paths);

// Writes the whole record to path; the file on disk is always either the old or the new
// whole record. Returns false on failure, which callers ignore.
bool _save_cfg(const StickerConfig& cfg, const QString& path);

// The exact bytes of the settings file for this record.
QByteArray serialize_cfg(const StickerConfig& cfg);

// Replaces the file's whole content with bytes the way _save_cfg does (never half-written).
bool write_cfg_bytes(const QString& path, const QByteArray& bytes);

// A file in the settings format (the settings file, a style file), read whole; nothing when it
// cannot be read at all (missing, a folder, no permission, a read error).
std::optional<QByteArray> read_cfg_bytes(const QString& path);

}  // namespace lt
