#pragma once
// The styles that come with the program: four looks a new creator can start from. They are
// listed in the row 样式： with the mark "（内置）" in their names, cannot be deleted or
// replaced, and "存为样式…" stores a copy under a name of the user's.

#include "common/sticker_config.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lt {

// "（内置）": the end of every built-in style's name, and of none of the user's.
QString builtin_style_mark();

// The built-in styles' names, in the order they are listed.
QStringList builtin_style_names();

// The look of the built-in style of that name (with or without the mark); nothing for any other.
std::optional<StickerConfig> builtin_style(const QString& name);

// Whether the name is a built-in style's, with or without the mark.
bool is_builtin_style_name(const QString& name);

}  // namespace lt
