#pragma once
// Loading with the write of each migration step handed to the caller, so the steps' writes can
// be observed one by one.

#include "settings/cfg_file.h"

#include <functional>

namespace lt {

using CfgRecordWriter = std::function<void(const StickerConfig&)>;

// _load_cfg with write in place of writing the current path after each migration step.
StickerConfig load_cfg_with(const CfgPaths& paths, const CfgRecordWriter& write);

}  // namespace lt
