#include "preview/overlay_damage.h"

namespace lt {

QRect to_qrect(const PixelRect& r) {
    if (r.empty()) return {};
    return QRect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

std::optional<QRect> moved_group_damage(const ComposedOverlay& before, const ComposedOverlay& now) {
    if (before.titles != now.titles) return std::nullopt;
    const ComposeParams& a = before.params;
    ComposeParams b = now.params;
    if (b == a) return QRect();

    const bool main_moved = b.main_center_x != a.main_center_x || b.main_center_y != a.main_center_y;
    const bool bottom_moved = b.bottom_cx != a.bottom_cx || b.bottom_cy != a.bottom_cy;
    if (main_moved == bottom_moved) return std::nullopt;
    if (main_moved) {
        b.main_center_x = a.main_center_x;
        b.main_center_y = a.main_center_y;
    } else {
        b.bottom_cx = a.bottom_cx;
        b.bottom_cy = a.bottom_cy;
    }
    if (b != a) return std::nullopt;
    // A main title fitted to the canvas shrinks, and one in automatic columns breaks, to stay
    // clear of the bottom bar: moving the bar may redraw it too.
    const bool follows_bar = a.fit_main || (a.columns == ColumnMode::Auto && !a.horizontal);
    if (bottom_moved && follows_bar && a.draw_main) return std::nullopt;
    return main_moved ? to_qrect(before.main_reach).united(to_qrect(now.main_reach))
                      : to_qrect(before.bottom_reach).united(to_qrect(now.bottom_reach));
}

}  // namespace lt
