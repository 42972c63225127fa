#pragma once
// Where the preview window opens: beside the main window when the screen has room for it
// there, else where it covers the least of the main window, always inside the screen.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace lt {

// main: the main window's frame on the screen; keep_clear: the part of it the preview covers
// only when nothing else will do (the run row and the log); size: the preview window's frame
// size; available: the screen's available area. The top-left corner for the preview's frame.
QPoint place_beside(const QRect& main, const QRect& keep_clear, const QSize& size, const QRect& available);

// Whether a frame of this size fits beside main, on its right or its left, inside available.
bool fits_beside(const QRect& main, const QSize& size, const QRect& available);

// Of the frames a preview could take (one per offered box, in the same order), the index of the
// largest that fits beside main; nothing when none does.
std::optional<qsizetype> largest_fitting_beside(const QRect& main, const QList<QSize>& frames, const QRect& available);

}  // namespace lt
