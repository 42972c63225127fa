#pragma once
// Loading with the write of each migration step handed to the caller, so the steps' writes can
// be observed one by one.

#include "settings/cfg_file.h"
#include "settings/cfg_readings.h"

#include <functional>

namespace lt {

using CfgRecordWriter = std::function<void(const StickerConfig&)>;

// The members of a settings-format file's bytes that name fields (nested values kept as empty
// or not); an empty object when they are not UTF-8, start with a byte-order mark, are not JSON
// or hold something else than an object.
CfgJson cfg_object_from_bytes(const QByteArray& bytes);

// The record an object read from a file stands for: defaults where it says nothing, its values
// read leniently, upgraded by the version migrations, each of which hands the whole record to
// write.
StickerConfig record_from_file_object(const CfgJson& file_obj, const CfgRecordWriter& write);

// _load_cfg with write in place of writing the current path after each migration step. When
// current_unreadable is given, it tells whether the current file exists but could not be read
// (not a regular file, over CFG_FILE_MAX_BYTES, not UTF-8, not a JSON object).
StickerConfig load_cfg_with(const CfgPaths& paths, const CfgRecordWriter& write, bool* current_unreadable = nullptr);

}  // namespace lt
