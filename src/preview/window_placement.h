#pragma once
// Where the preview window opens: beside the main window when the screen has room for it
// there, else where it covers the least of the main window, always inside the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lt {

// main: the main window's frame on the screen; size: the preview window's frame size;
// available: the screen's available area. The top-left corner for the preview's frame.
QPoint place_beside(const QRect& main, const QSize& size, const QRect& available);

}  // namespace lt
