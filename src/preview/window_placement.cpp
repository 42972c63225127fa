/*
 * Works out by rectangle arithmetic where a preview frame goes; no window is touched, and a move
 * of the main window is only reported in the result. place_first_preview picks a frame size in
 * stages and hands it to place_beside, which finds the corner. fits_beside and place_beside both
 * take their spots from right_and_left, so a size that passes the first is placed at one of the
 * two spots just tested. QRect's right() and bottom() are the last pixel inside, hence the + 1
 * wherever an outer edge is needed.
 */
#include "preview/window_placement.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace lt {

namespace {

constexpr int kGap = 8;

// A frame larger than the screen makes hi fall below lo, which std::clamp does not allow; lo then
// wins and the frame lines up with the left or top edge.
int clamped(int v, int lo, int hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }

long long overlap_area(const QRect& a, const QRect& b) {
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : static_cast<long long>(i.width()) * i.height();
}

int top_beside(const QRect& main, const QSize& size, const QRect& available) {
    return clamped(main.top(), available.top(), available.bottom() + 1 - size.height());
}

std::pair<QPoint, QPoint> right_and_left(const QRect& main, const QSize& size, const QRect& available) {
    const int top = top_beside(main, size, available);
    return {QPoint(main.right() + 1 + kGap, top), QPoint(main.left() - kGap - size.width(), top)};
}

// How far the main window moves sideways, the least distance, so that a frame of this size fits
// beside it inside available; nothing when the two do not fit side by side.
std::optional<int> shift_for_room(const QRect& main, const QSize& size, const QRect& available) {
    if (size.height() > available.height() || main.width() + kGap + size.width() > available.width()) return std::nullopt;
    // A negative shift moves main left to open room on its right, a positive one moves it right to
    // open room on its left. On a screen 1920 wide from 0, with main at 460 and 1000 wide and a
    // frame 500 wide, to_right is 1920 - 500 - 8 - 1460 = -48 and to_left is 500 + 8 - 460 = 48;
    // the tie goes to to_right.
    const int to_right = std::min(0, available.right() + 1 - size.width() - kGap - (main.right() + 1));
    const int to_left = std::max(0, available.left() + size.width() + kGap - main.left());
    return std::abs(to_left) < std::abs(to_right) ? to_left : to_right;
}

QList<QRect> translated(const QList<QRect>& rects, int dx) {
    QList<QRect> moved;
    for (const QRect& r : rects) moved << r.translated(dx, 0);
    return moved;
}

}  // namespace

QSize frame_size(const QSize& client, const FrameMargins& m) {
    return {client.width() + m.left + m.right, client.height() + m.top + m.bottom};
}

bool covers_any(const QRect& frame, const QList<QRect>& keep_clear) {
    return std::any_of(keep_clear.begin(), keep_clear.end(), [&](const QRect& r) { return overlap_area(frame, r) > 0; });
}

bool fits_beside(const QRect& main, const QSize& size, const QRect& available) {
    const auto [right, left] = right_and_left(main, size, available);
    return available.contains(QRect(right, size)) || available.contains(QRect(left, size));
}

std::optional<qsizetype> largest_fitting_beside(const QRect& main, const QList<QSize>& frames, const QRect& available) {
    std::optional<qsizetype> best;
    long long best_area = 0;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const long long area = static_cast<long long>(frames[i].width()) * frames[i].height();
        // Strictly greater, so of equal areas the earlier frame stays, and one of zero area is
        // never picked.
        if (fits_beside(main, frames[i], available) && area > best_area) {
            best = i;
            best_area = area;
        }
    }
    return best;
}

QPoint place_beside(const QRect& main, const QList<QRect>& keep_clear, const QSize& size, const QRect& available) {
    const int left_most = available.left();
    const int right_most = available.right() + 1 - size.width();
    const int top_most = available.top();
    const int bottom_most = available.bottom() + 1 - size.height();
    const int top = top_beside(main, size, available);

    // Beside the main window, the right side first: the list and the form stay in view.
    const auto [right, left] = right_and_left(main, size, available);
    for (const QPoint& p : {right, left})
        if (available.contains(QRect(p, size))) return p;

    // No room beside it: of the places inside the screen, the one covering the least of the
    // run row and the log, then the least of the rest.
    const std::vector<int> xs{clamped(right.x(), left_most, right_most), clamped(left.x(), left_most, right_most),
                              clamped(right_most, left_most, right_most), clamped(left_most, left_most, right_most)};
    const std::vector<int> ys{top, clamped(top_most, top_most, bottom_most), clamped(bottom_most, top_most, bottom_most),
                              clamped(main.bottom() + 1 + kGap, top_most, bottom_most)};
    auto cost = [&](const QPoint& p) {
        const QRect r(p, size);
        long long kept = 0;
        for (const QRect& k : keep_clear) kept += overlap_area(r, k);
        // Pairs compare by their first member first, so one pixel less of keep_clear outweighs any
        // amount of the main window.
        return std::pair(kept, overlap_area(r, main));
    };
    QPoint best(xs.front(), ys.front());
    auto best_cost = cost(best);
    for (int y : ys) {
        for (int x : xs) {
            const auto c = cost(QPoint(x, y));
            // Ties keep the earlier candidate, which favours the height level with main's top and
            // then the right side.
            if (c < best_cost) {
                best = QPoint(x, y);
                best_cost = c;
            }
        }
    }
    return best;
}

PreviewPlace place_first_preview(const QRect& main, const QList<QRect>& keep_clear, const QList<QSize>& frames,
                                 const QRect& available) {
    // Index 0 refers to no frame here, so a caller must check for an empty list before using it.
    if (frames.isEmpty()) return {0, {}, main.topLeft()};
    if (const auto beside = largest_fitting_beside(main, frames, available))
        return {*beside, place_beside(main, keep_clear, frames[*beside], available), main.topLeft()};
    std::vector<qsizetype> by_area(static_cast<std::size_t>(frames.size()));
    for (qsizetype i = 0; i < frames.size(); ++i) by_area[static_cast<std::size_t>(i)] = i;
    auto area = [&](qsizetype i) { return static_cast<long long>(frames[i].width()) * frames[i].height(); };
    // Indices are sorted instead of frames, so the result still refers to the offered order; equal
    // areas keep that order.
    std::stable_sort(by_area.begin(), by_area.end(), [&](qsizetype a, qsizetype b) { return area(a) > area(b); });
    for (const qsizetype i : by_area) {
        if (const auto dx = shift_for_room(main, frames[i], available)) {
            const QRect moved = main.translated(*dx, 0);
            // The spot is computed against the moved main window, so it holds only once the caller
            // has brought that window to main_at.
            return {i, place_beside(moved, translated(keep_clear, *dx), frames[i], available), moved.topLeft()};
        }
    }
    for (const qsizetype i : by_area) {
        const QPoint at = place_beside(main, keep_clear, frames[i], available);
        if (!covers_any(QRect(at, frames[i]), keep_clear)) return {i, at, main.topLeft()};
    }
    const qsizetype smallest = by_area.back();
    return {smallest, place_beside(main, keep_clear, frames[smallest], available), main.topLeft()};
}

}  // namespace lt
