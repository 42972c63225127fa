#pragma once
// Shows a settings record in test failures as the file it would be written as.

#include "settings/cfg_file.h"
#include "settings/cfg_format.h"

#include <ostream>

namespace lt {

inline void PrintTo(const StickerConfig& cfg, std::ostream* os) { *os << "\n" << serialize_cfg(cfg).toStdString(); }

}  // namespace lt
