#pragma once
// The preview's drawing surface: one picture at the canvas origin on a dark background, a
// scroll region, scroll bars (only while the picture does not fit) that follow the view and
// move it, and the left-button press, motion and release in canvas coordinates (scroll offset
// included).

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace lt {

class PreviewCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* parent = nullptr);

    // The box the picture is shown in; a scroll bar, when one is needed, takes its room inside it.
    void set_requested_size(int w, int h);
    QSize requested_size() const { return requested_; }

    // Places the picture with its top-left corner at canvas (0, 0), replacing what was shown.
    void show_picture(const QImage& picture);
    // Removes the picture and the guides; the scroll region stays.
    void delete_items();
    const QImage& picture() const { return picture_; }

    // Translucent bands drawn over the picture, in canvas coordinates, each with a short label.
    // They are painted on the screen only: picture() never holds them.
    struct Guide {
        QRectF rect;
        QString label;
    };
    void set_guides(std::vector<Guide> guides);
    const std::vector<Guide>& guides() const { return guides_; }

    void set_scroll_region(int w, int h);
    QSize scroll_region() const { return region_; }

    // Left (horizontal) and top (vertical) edges of the view as fractions of the scroll region.
    QPointF scroll_fractions() const;
    void move_to_fractions(QPointF fractions);

    // A point of the visible area in canvas coordinates.
    QPointF to_canvas(QPointF viewport_pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void left_pressed(QPointF canvas_pos);
    void left_dragged(QPointF canvas_pos);
    void left_released(QPointF canvas_pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void update_scroll_bars();

    QImage picture_;
    std::vector<Guide> guides_;
    QSize region_{0, 0};
    QSize requested_{0, 0};
    bool updating_bars_ = false;
};

}  // namespace lt
