/*
 * Writes a window's size and position as text such as 800x600+10+20 and reads it back, and reads a
 * box size such as 360x640. Both readers return nullopt for text in another form.
 */
#include "preview/window_geometry_text.h"

#include "common/parse.h"

#include <QRegularExpression>

#include <limits>

namespace lt {

QString geometry_text(const WindowGeometry& g) {
    return QStringLiteral("%1x%2+%3+%4").arg(g.w).arg(g.h).arg(g.x).arg(g.y);
}

std::optional<WindowGeometry> parse_geometry_text(const QString& text) {
    // Six digits at most keep each toInt within int; a negative position is written after the
    // plus, as in 800x600+-10+20.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,6})x(\\d{1,6})\\+(-?\\d{1,6})\\+(-?\\d{1,6})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    return WindowGeometry{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
}

std::optional<QSize> parse_box_size(const QString& text) {
    const QStringList parts = trim_ws(text).split(QLatin1Char('x'));
    if (parts.size() != 2) return std::nullopt;
    const auto w = parse_whole(parts[0]);
    const auto h = parse_whole(parts[1]);
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    // The range check comes before the casts to int; zero and negative numbers pass it.
    if (!w || !h || *w < -kMax || *w > kMax || *h < -kMax || *h > kMax) return std::nullopt;
    return QSize(static_cast<int>(*w), static_cast<int>(*h));
}

}  // namespace lt
