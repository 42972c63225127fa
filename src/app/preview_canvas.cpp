/*
 * Paints one picture with guide bands over it and keeps the scroll bars in step with the requested
 * box and the scroll region. The two scroll bar values are the offset between viewport and canvas
 * coordinates: painting subtracts them and the mouse handlers add them before they emit a signal.
 * The picture does not set the region, so a caller that shows a picture of another size sets the
 * region as well, and only then moves the view, because the bars clamp to the range the region
 * gave them.
 */
#include "app/preview_canvas.h"

#include "preview/scroll_bars.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace lt {

namespace {
const QColor kCanvasBackground(0x1f, 0x1f, 0x1f);
// Light enough to see the title through, strong enough to tell from any background.
const QColor kGuideFill(255, 64, 64, 64);
const QColor kGuideEdge(255, 96, 96, 200);
const QColor kGuideText(255, 255, 255, 230);
}

PreviewCanvas::PreviewCanvas(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // Shown only while the picture does not fit (update_scroll_bars), inside the box.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = viewport()->palette();
    pal.setColor(viewport()->backgroundRole(), kCanvasBackground);
    viewport()->setPalette(pal);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PreviewCanvas::set_requested_size(int w, int h) {
    // QWIDGETSIZE_MAX is the largest side Qt lets a widget have; a negative side becomes 0. The
    // value is stored before setFixedSize because sizeHint() is worked out from it.
    requested_ = QSize(std::clamp(w, 0, QWIDGETSIZE_MAX), std::clamp(h, 0, QWIDGETSIZE_MAX));
    setFixedSize(sizeHint());
    updateGeometry();
    // Called directly too, since a widget that is not shown yet gets its resize event only later.
    update_scroll_bars();
}

QSize PreviewCanvas::sizeHint() const {
    // The box alone: a scroll bar, when one is needed, takes its room inside the box.
    const int fw = 2 * frameWidth();
    return QSize(requested_.width() + fw, requested_.height() + fw);
}

void PreviewCanvas::show_picture(const QImage& picture) {
    picture_ = picture;
    viewport()->update();
}

void PreviewCanvas::delete_items() {
    picture_ = QImage();
    guides_.clear();
    viewport()->update();
}

void PreviewCanvas::set_guides(std::vector<Guide> guides) {
    guides_ = std::move(guides);
    viewport()->update();
}

void PreviewCanvas::set_scroll_region(int w, int h) {
    region_ = QSize(std::max(0, w), std::max(0, h));
    update_scroll_bars();
}

void PreviewCanvas::update_scroll_bars() {
    // Changing a bar's policy lays the viewport out again, which calls back here through
    // resizeEvent while the scroll area is still laying out the old pair of bars.
    if (updating_bars_) return;
    const QScopedValueRollback<bool> updating(updating_bars_, true);
    // The vertical bar's width stands for the thickness of either bar.
    const ScrollBars bars = scroll_bars_for(requested_, region_, verticalScrollBar()->sizeHint().width());
    const auto policy = [](bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    if (horizontalScrollBarPolicy() != policy(bars.horizontal)) setHorizontalScrollBarPolicy(policy(bars.horizontal));
    if (verticalScrollBarPolicy() != policy(bars.vertical)) setVerticalScrollBarPolicy(policy(bars.vertical));
    const QSize vp = bars.visible;
    // A page is what the box shows once the bars have taken their room. With a region 1920 wide
    // and 800 visible, the range ends at 1120, where the view's right edge meets 1920.
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
    horizontalScrollBar()->setSingleStep(10);
    verticalScrollBar()->setSingleStep(10);
    horizontalScrollBar()->setRange(0, std::max(0, region_.width() - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, region_.height() - vp.height()));
}

QPointF PreviewCanvas::scroll_fractions() const {
    // A fraction of the whole region, not of the bar's range, so it names the same spot after a
    // change of scale: 500 of 2000 gives 0.25, which is 250 in a region of 1000. An empty region
    // gives 0 instead of a division by zero.
    const double fx = region_.width() > 0 ? double(horizontalScrollBar()->value()) / region_.width() : 0.0;
    const double fy = region_.height() > 0 ? double(verticalScrollBar()->value()) / region_.height() : 0.0;
    return {fx, fy};
}

void PreviewCanvas::move_to_fractions(QPointF f) {
    // setValue clamps to the bar's current range, so the new region must be set before this is
    // called.
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(f.x() * region_.width())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(f.y() * region_.height())));
}

QPointF PreviewCanvas::to_canvas(QPointF p) const {
    return p + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), kCanvasBackground);
    const QPoint origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    if (!picture_.isNull()) p.drawImage(origin, picture_);
    if (guides_.empty()) return;
    // The picture was given the origin itself; from here on the painter is shifted, so the guides
    // can be drawn at their canvas coordinates.
    p.translate(origin);
    QFont small = p.font();
    small.setPixelSize(11);
    p.setFont(small);
    for (const Guide& g : guides_) {
        p.fillRect(g.rect, kGuideFill);
        p.setPen(QPen(kGuideEdge, 1, Qt::DashLine));
        // A pen 1 wide is centred on its path; half a pixel inwards keeps the outline within the
        // band.
        p.drawRect(g.rect.adjusted(0.5, 0.5, -0.5, -0.5));
        // The label where the band holds it; a narrow band shows its name without the note in
        // brackets, and one too small for that shows none.
        const QRectF text_box = g.rect.adjusted(3, 2, -3, -2);
        // A label without this bracket comes back whole, so the second try then equals the first.
        const QString short_label = g.label.section(QChar(0xFF08), 0, 0);
        for (const QString& label : {g.label, short_label}) {
            if (text_box.height() < p.fontMetrics().height() || text_box.width() < p.fontMetrics().horizontalAdvance(label))
                continue;
            p.setPen(kGuideText);
            p.drawText(text_box, Qt::AlignLeft | Qt::AlignTop, label);
            break;
        }
    }
}

void PreviewCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_bars();
}

// Nothing is shifted: paintEvent reads the new bar values and draws the view afresh.
void PreviewCanvas::scrollContentsBy(int, int) { viewport()->update(); }

void PreviewCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit left_pressed(to_canvas(event->position()));
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no button of its own, so the buttons held down are tested here, unlike at
    // press and release.
    if (event->buttons() & Qt::LeftButton) emit left_dragged(to_canvas(event->position()));
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit left_released(to_canvas(event->position()));
}

}  // namespace lt
