#pragma once
// Where the preview window opens: beside the main window when the screen has room for it
// there (moving the main window aside when that makes the room), else where it covers the
// least of the main window, always inside the screen.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace lt {

// The window manager's frame around a window's client area: title bar and borders. Zero where
// there is no window manager (or it has not said yet).
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The frame a client area of this size takes with these margins.
QSize frame_size(const QSize& client, const FrameMargins& margins);

// main: the main window's frame on the screen; keep_clear: the parts of it the preview covers
// only when nothing else will do (the run row and the log, the 样式 row); size: the preview
// window's frame size; available: the screen's available area. The top-left corner for the
// preview's frame.
QPoint place_beside(const QRect& main, const QList<QRect>& keep_clear, const QSize& size, const QRect& available);

// Whether a frame at this place covers any of keep_clear.
bool covers_any(const QRect& frame, const QList<QRect>& keep_clear);

// A first opening: which of the offered frames (all of the canvas's shape) and where, and where
// the main window's frame goes (main_at; its own place when it stays). The largest with room
// beside the main window; else the largest that has room beside it once the main window moves
// sideways, by the least distance (a window manager centres a new window, leaving a narrow
// strip on each side); else the largest whose place covers none of keep_clear; when every one
// would, the smallest, where it covers the least.
struct PreviewPlace {
    qsizetype frame = 0;
    QPoint at;
    QPoint main_at;
};
PreviewPlace place_first_preview(const QRect& main, const QList<QRect>& keep_clear, const QList<QSize>& frames,
                                 const QRect& available);

// Whether a frame of this size fits beside main, on its right or its left, inside available.
bool fits_beside(const QRect& main, const QSize& size, const QRect& available);

// Of the frames a preview could take (one per offered box, in the same order), the index of the
// largest that fits beside main; nothing when none does.
std::optional<qsizetype> largest_fitting_beside(const QRect& main, const QList<QSize>& frames, const QRect& available);

}  // namespace lt
