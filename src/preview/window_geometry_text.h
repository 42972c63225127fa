#pragma once
// The preview window's geometry as stored in the settings ("WxH+X+Y") and the box-size texts
// of its size list ("720x520").

#include <QSize>
#include <QString>

#include <optional>

namespace lt {

struct WindowGeometry {
    int w = 0, h = 0;  // inner size
    int x = 0, y = 0;  // screen position of the window's top-left corner
    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// "WxH+X+Y"; a negative position is written "+-8".
QString geometry_text(const WindowGeometry& g);

// Reads "WxH+X+Y" (surrounding white space allowed); nothing for any other text.
std::optional<WindowGeometry> parse_geometry_text(const QString& text);

// Reads "{w}x{h}" from the size list: split at the letter x into exactly two whole numbers.
std::optional<QSize> parse_box_size(const QString& text);

}  // namespace lt
