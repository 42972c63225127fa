#pragma once
// The "预览窗口" window: the controls (box size, 1:1, safe areas, close) above the canvas
// and a line of hints below it. It holds the controls only; what they do is up to
// PreviewController.

#include <QStringList>
#include <QWidget>

#include <map>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace lt {

class PreviewCanvas;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by owner (the main window) when there is one.
    explicit PreviewWindow(QWidget* owner);

    QComboBox* size_combo() const { return size_combo_; }
    QCheckBox* original_check() const { return original_check_; }
    QCheckBox* safe_area_check() const { return safe_area_check_; }
    QPushButton* close_button() const { return close_button_; }
    PreviewCanvas* canvas() const { return canvas_; }

    // The notice line under the canvas: hints from several sources (the composition, safe areas,
    // ...), each source's lines replacing its earlier ones; hidden while no source has any, its
    // room (two lines) kept.
    void set_notices(const QString& source, const QStringList& lines);
    QLabel* notice_label() const { return notice_; }

    // Lays the controls out for a canvas box this wide: on one row, or on two when one would
    // make the window wider than the box.
    void fit_controls_to(int box_width);
    bool controls_on_two_rows() const { return two_rows_; }

signals:
    // The window manager's close button; the window stays until the controller destroys it.
    void close_requested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void arrange_controls(bool two_rows);
    // The notices' height: the lines kept for them, or more for a longer notice.
    int notice_lines_height() const;
    // Gives the notices' place that height; whether it changed.
    bool fit_notice_box();

    static constexpr int kReservedNoticeLines = 2;

    QLabel* size_label_;
    QComboBox* size_combo_;
    QCheckBox* original_check_;
    QCheckBox* safe_area_check_;
    QPushButton* close_button_;
    PreviewCanvas* canvas_;
    QWidget* notice_box_;
    QLabel* notice_;
    QHBoxLayout* top_row_;
    QHBoxLayout* second_row_;
    int one_row_width_ = 0;
    bool two_rows_ = false;
    std::map<QString, QStringList> notices_;
};

}  // namespace lt
