#pragma once
// Loading with the write of each migration step handed to the caller, so the steps' writes can
// be observed one by one.

#include "settings/cfg_file.h"

#include <functional>

namespace lt {

using CfgRecordWriter = std::function<void(const StickerConfig&)>;

// _load_cfg with write in place of writing the current path after each migration step. When
// current_unreadable is given, it tells whether the current file exists but could not be read
// (not a regular file, over CFG_FILE_MAX_BYTES, not UTF-8, not a JSON object).
StickerConfig load_cfg_with(const CfgPaths& paths, const CfgRecordWriter& write, bool* current_unreadable = nullptr);

}  // namespace lt
