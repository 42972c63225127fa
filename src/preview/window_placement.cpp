#include "preview/window_placement.h"

#include <algorithm>
#include <vector>

namespace lt {

namespace {

constexpr int kGap = 8;

int clamped(int v, int lo, int hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }

long long overlap_area(const QRect& a, const QRect& b) {
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : static_cast<long long>(i.width()) * i.height();
}

}  // namespace

QPoint place_beside(const QRect& main, const QSize& size, const QRect& available) {
    const int left_most = available.left();
    const int right_most = available.right() + 1 - size.width();
    const int top_most = available.top();
    const int bottom_most = available.bottom() + 1 - size.height();
    const int top = clamped(main.top(), top_most, bottom_most);

    // Beside the main window, the right side first: the list and the form stay in view.
    const QPoint right(main.right() + 1 + kGap, top);
    const QPoint left(main.left() - kGap - size.width(), top);
    for (const QPoint& p : {right, left})
        if (available.contains(QRect(p, size))) return p;

    // No room beside it: of the places inside the screen, the one covering the least of it.
    const std::vector<int> xs{clamped(right.x(), left_most, right_most), clamped(left.x(), left_most, right_most),
                              clamped(right_most, left_most, right_most), clamped(left_most, left_most, right_most)};
    const std::vector<int> ys{top, clamped(top_most, top_most, bottom_most), clamped(bottom_most, top_most, bottom_most),
                              clamped(main.bottom() + 1 + kGap, top_most, bottom_most)};
    QPoint best(xs.front(), ys.front());
    long long best_area = overlap_area(QRect(best, size), main);
    for (int y : ys) {
        for (int x : xs) {
            const long long area = overlap_area(QRect(QPoint(x, y), size), main);
            if (area < best_area) {
                best = QPoint(x, y);
                best_area = area;
            }
        }
    }
    return best;
}

}  // namespace lt
