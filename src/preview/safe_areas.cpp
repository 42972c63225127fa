/*
 * Places three bands on a canvas and finds which title elements enter them. The fractions become
 * pixel rectangles, each element box is tested against these, and the hits are joined into one
 * line of text. Nothing is kept between calls.
 */
#include "preview/safe_areas.h"

#include <QStringList>

#include <cmath>

namespace lt {

namespace {

int at_fraction(double fraction, int size) { return static_cast<int>(std::lround(fraction * size)); }

QRect rect_of(int x0, int y0, int x1, int y1) { return QRect(x0, y0, x1 - x0, y1 - y0); }

// Boxes of the composition end one past their last pixel.
bool overlaps(const Box& b, const QRect& r) {
    // The end edges are exclusive, so a box that only touches a band does not count, and an empty
    // box or band never overlaps.
    return b.x0 < b.x1 && b.y0 < b.y1 && !r.isEmpty() && b.x0 < r.x() + r.width() && r.x() < b.x1 &&
           b.y0 < r.y() + r.height() && r.y() < b.y1;
}

}  // namespace

// On 1080x1920 the top band ends at y 173 (172.8 rounded), the bottom one starts at 1440, and the
// right one spans x 907 to 1080 and y 768 to 1536. The last two share rows 1440 to 1535, so one
// box can hit both.
std::array<SafeBandArea, 3> safe_band_areas(int w, int h) {
    return {{
        {SafeBand::Top, rect_of(0, 0, w, at_fraction(SAFE_TOP_HEIGHT, h))},
        {SafeBand::Bottom, rect_of(0, h - at_fraction(SAFE_BOTTOM_HEIGHT, h), w, h)},
        {SafeBand::Right, rect_of(w - at_fraction(SAFE_RIGHT_WIDTH, w), at_fraction(SAFE_RIGHT_TOP, h), w,
                                  at_fraction(SAFE_RIGHT_BOTTOM, h))},
    }};
}

QString safe_band_name(SafeBand band) {
    switch (band) {
    case SafeBand::Top: return QStringLiteral("顶部区（状态栏、标签）");
    case SafeBand::Bottom: return QStringLiteral("底部区（文案、音乐、账号）");
    case SafeBand::Right: return QStringLiteral("右侧区（点赞、评论、分享）");
    }
    return {};
}

std::vector<SafeAreaHit> safe_area_hits(const OverlayMeta& meta) {
    std::vector<SafeAreaHit> hits;
    const auto bands = safe_band_areas(meta.canvas_w, meta.canvas_h);
    auto check = [&](const std::optional<Box>& box, const QString& element) {
        if (!box) return;
        for (const SafeBandArea& a : bands)
            if (overlaps(*box, a.rect)) hits.push_back({element, a.band});
    };
    check(meta.main_ink, QStringLiteral("主标题"));
    check(meta.bottom_box, QStringLiteral("底部条"));
    return hits;
}

QString safe_area_notice(const std::vector<SafeAreaHit>& hits) {
    if (hits.empty()) return {};
    QStringList parts;
    for (const SafeAreaHit& h : hits) parts << QStringLiteral("%1进入%2").arg(h.element, safe_band_name(h.band));
    return QStringLiteral("安全区：") + parts.join(QStringLiteral("；"));
}

}  // namespace lt
