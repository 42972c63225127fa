#pragma once
// --style: a saved style by its name, or a style file by its path.

#include "common/sticker_config.h"

#include <QString>

namespace lt::cli {

// The style named by value: the style of that name in styles_folder when there is one and the
// value holds no slash or backslash (a name may end in ".json"), else a path when it ends in
// ".json" (any letter case) or holds a slash or backslash. Throws UsageError naming it when no
// such style exists, or "无法读取样式：{value}（{reason}）" when its file is refused (read_style).
StickerConfig read_cli_style(const QString& value, const QString& styles_folder);

}  // namespace lt::cli
