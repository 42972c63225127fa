#pragma once
// Colour texts as the form holds them ("#1E90FF", "f80", ...).

#include "common/types.h"

#include <QString>

#include <optional>

namespace lt {

// Red, green and blue from a hexadecimal colour text with or without one leading "#" (three
// digits stand for six, digits after the sixth are ignored), with the alpha passed in. Anything
// that cannot be read gives white. A null text counts as empty.
Rgba hex_to_rgba(const QString& hex_color, int alpha = 255);
// The same reading, opaque, or nothing where hex_to_rgba falls back to white.
std::optional<Rgba> read_hex_rgb(const QString& hex_color);

}  // namespace lt
