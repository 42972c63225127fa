#pragma once
// Named styles on disk: one file per style, "{name}.json" in a folder beside the settings file,
// written byte for byte like the settings file but holding only the style's fields and the
// version they were stored at. Reading goes through the settings file's lenient reading and
// its version upgrades.

#include "common/sticker_config.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lt {

// ".title_sticker_cn_styles" in the folder that holds the settings file at cfg_path.
QString styles_folder_beside(const QString& cfg_path);

// "{folder}/{name}.json".
QString style_file_path(const QString& folder, const QString& name);

// The name as it is stored and compared: white space at both ends removed, in Unicode
// normal form C, so "café" typed with a combining accent is the same name as with "é".
QString clean_style_name(const QString& typed);

// The file of the style with that (cleaned) name: the one in the folder whose name is the same
// in normal form C, else "{folder}/{name}.json".
QString style_file_for(const QString& folder, const QString& name);

// Why a (cleaned) name cannot name a style file, as the text of an error box; empty when it can.
QString style_name_refusal(const QString& name);

struct StyleListing {
    QStringList names;       // in normal form C, each once, sorted as file lists are: lower-cased, code point by code point
    QStringList unreadable;  // files that could not be read at all; they are left out of names
};

// The styles in the folder: every "*.json" file that can be read. A missing folder has none.
StyleListing list_styles(const QString& folder);

// The style stored in a file, or why it cannot be used.
struct StyleRead {
    std::optional<StickerConfig> style;
    QString reason;  // in words, for "无法读取样式：{name}（{reason}）"; empty when read
};

// The style stored in the file, read as the settings file is: lenient per field, upgraded from
// older versions (in memory only: reading never writes the file); a newer version's file is
// read as the settings file would be, its known fields taken. Refused, with the reason, when
// the file cannot be read, is empty, or is not a JSON object (broken or cut short).
StyleRead read_style(const QString& path);
// The style alone; nothing when read_style refuses the file.
std::optional<StickerConfig> read_style_file(const QString& path);

// "无法读取样式：{name}（{reason}）".
QString style_refusal_text(const QString& name, const QString& reason);

// Writes the style's fields of record (and its version) to path, creating the folder when it is
// missing; never leaves a half-written file. False when the write failed.
bool write_style_file(const QString& path, const StickerConfig& record);

// The exact bytes write_style_file writes.
QByteArray serialize_style(const StickerConfig& record);

}  // namespace lt
