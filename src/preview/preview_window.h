#pragma once
// The "预览窗口" window: the control row (box size, 1:1, close) above the canvas. It holds the
// controls only; what they do is up to PreviewController.

#include <QWidget>

class QCheckBox;
class QComboBox;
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
    QPushButton* close_button() const { return close_button_; }
    PreviewCanvas* canvas() const { return canvas_; }

signals:
    // The window manager's close button; the window stays until the controller destroys it.
    void close_requested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QComboBox* size_combo_;
    QCheckBox* original_check_;
    QPushButton* close_button_;
    PreviewCanvas* canvas_;
};

}  // namespace lt
