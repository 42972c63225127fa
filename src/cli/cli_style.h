#pragma once
// --style: a saved style by its name, or a style file by its path.

#include "common/sticker_config.h"

#include <QString>

namespace lt::cli {

// The style named by value: a path when it ends in ".json" (any letter case) or holds a slash
// or backslash, else the name of a style in styles_folder. Throws UsageError naming it when no
// such style exists or its file cannot be read at all; a file that can be read loads leniently.
StickerConfig read_cli_style(const QString& value, const QString& styles_folder);

}  // namespace lt::cli
