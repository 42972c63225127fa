#include "preview/window_placement.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace lt {

namespace {

constexpr int kGap = 8;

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

}  // namespace

bool fits_beside(const QRect& main, const QSize& size, const QRect& available) {
    const auto [right, left] = right_and_left(main, size, available);
    return available.contains(QRect(right, size)) || available.contains(QRect(left, size));
}

std::optional<qsizetype> largest_fitting_beside(const QRect& main, const QList<QSize>& frames, const QRect& available) {
    std::optional<qsizetype> best;
    long long best_area = 0;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const long long area = static_cast<long long>(frames[i].width()) * frames[i].height();
        if (fits_beside(main, frames[i], available) && area > best_area) {
            best = i;
            best_area = area;
        }
    }
    return best;
}

QPoint place_beside(const QRect& main, const QRect& keep_clear, const QSize& size, const QRect& available) {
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
        return std::pair(overlap_area(r, keep_clear), overlap_area(r, main));
    };
    QPoint best(xs.front(), ys.front());
    auto best_cost = cost(best);
    for (int y : ys) {
        for (int x : xs) {
            const auto c = cost(QPoint(x, y));
            if (c < best_cost) {
                best = QPoint(x, y);
                best_cost = c;
            }
        }
    }
    return best;
}

}  // namespace lt
