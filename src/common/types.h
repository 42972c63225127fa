#pragma once
// Values shared by every room of the program.

#include <QString>

#include <cstdint>
#include <optional>

namespace lt {

// A colour as straight (not premultiplied) 8-bit channels; alpha 255 is opaque.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Axis-aligned box in overlay pixels; a point lies inside when x0 <= x <= x1 and y0 <= y <= y1.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(int x, int y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
    friend bool operator==(const Box&, const Box&) = default;
};

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct TitlePair {
    QString main_title;
    QString sub_title;
    friend bool operator==(const TitlePair&, const TitlePair&) = default;
};

// What one composition reports besides the image: where the two draggable groups ended up.
struct OverlayMeta {
    int canvas_w = 0;
    int canvas_h = 0;
    std::optional<Box> main_box;    // absent when the main title is off
    // The pixels the main title's letters and their stroke reach (x1, y1 exclusive); absent
    // when the main title is off or has no ink.
    std::optional<Box> main_ink;
    Point main_center;
    std::optional<Box> bottom_box;  // absent when the bottom bar is off
    Point bottom_center;
    friend bool operator==(const OverlayMeta&, const OverlayMeta&) = default;
};

}  // namespace lt
