#include "app/preview_window_life.h"

#include "app/preview_canvas.h"
#include "app/preview_window.h"
#include "preview/window_geometry_text.h"
#include "preview/window_placement.h"
#include "settings/form_init.h"
#include "settings/save_cfg.h"
#include "widgets/combo_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace lt {

namespace {

int to_int(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

QSize PreviewController::stored_preview_box() const {
    return {to_int(ctx_.cfg.preview_box_w), to_int(ctx_.cfg.preview_box_h)};
}

bool PreviewController::owner_awaits_window_manager() const {
    // A window manager places and frames the main window between showing it and exposing it;
    // its frame geometry is where it really stands only after that. A hidden main window (the
    // tests') is placed by nobody.
    if (!owner_ || !owner_->isVisible()) return false;
    const QWindow* handle = owner_->windowHandle();
    return handle && !handle->isExposed();
}

void PreviewController::open_preview_window() {
    if (window_) {
        window_->raise();
        window_->activateWindow();
        _refresh_preview();
        return;
    }
    if (owner_awaits_window_manager() && owner_waits_ < kOwnerWaitsAtMost) {
        ++owner_waits_;
        if (!open_pending_) {
            open_pending_ = true;
            QTimer::singleShot(kOwnerWaitMs, this, [this] {
                open_pending_ = false;
                open_preview_window();
            });
        }
        return;
    }
    try {
        build_window();
        const auto stored = parse_geometry_text(ctx_.cfg.preview_geometry);
        _apply_preview_box();
        if (stored) {
            window_->move(stored->x, stored->y);
            // The main window may stand elsewhere now: a place over its run row or its 样式
            // row moves off them.
            if (owner_ && owner_->screen() &&
                covers_any(QRect(QPoint(stored->x, stored->y), preview_frame_size()), rows_kept_clear()))
                place_beside_owner();
        } else {
            fit_box_beside_owner();
        }
        window_->show();
        _refresh_preview();
    } catch (const std::exception& e) {
        if (ctx_.ui)
            ctx_.ui->message(MessageKind::Error, QStringLiteral("错误"),
                             QStringLiteral("预览窗口打开失败：%1").arg(QString::fromUtf8(e.what())));
    }
}

QSize PreviewController::preview_frame_size() const {
    // The frame the window manager adds is the main window's: the preview gets the same.
    return window_->size() + (owner_->frameGeometry().size() - owner_->size());
}

QList<QRect> PreviewController::rows_kept_clear() const {
    // The run row with the log, and the 样式 row with 关于: what the preview covers only when
    // nothing else will do.
    QList<QRect> rows;
    if (!owner_) return rows;
    if (const QWidget* run_panel = owner_->findChild<QWidget*>(QStringLiteral("run_panel")))
        rows << QRect(run_panel->mapToGlobal(QPoint(0, 0)), run_panel->size());
    QRect style_row;
    for (const char* name : {"cbo_style", "btn_save_style", "btn_delete_style", "btn_about"})
        if (const QWidget* w = owner_->findChild<QWidget*>(QString::fromLatin1(name)); w && w->isVisible())
            style_row |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!style_row.isNull()) rows << style_row;
    return rows;
}

void PreviewController::fit_box_beside_owner() {
    if (!window_ || !owner_ || !owner_->screen()) return;
    const QRect available = owner_->screen()->availableGeometry();
    const QRect main = owner_->frameGeometry();
    // A first opening: a box of the canvas's orientation with room beside the main window stays;
    // else the largest offered box of that orientation with room there; without room beside,
    // the largest of that orientation that leaves the run row and the 样式 row uncovered.
    const bool portrait = ctx_.cfg.canvas_h > ctx_.cfg.canvas_w;
    const bool box_portrait = ctx_.cfg.preview_box_h > ctx_.cfg.preview_box_w;
    if (box_portrait == portrait && fits_beside(main, preview_frame_size(), available)) {
        place_beside_owner();
        return;
    }
    QList<QSize> boxes, frames;
    for (const QString& text : PREVIEW_SIZES()) {
        const auto box = parse_box_size(text);
        if (!box || (box->height() > box->width()) != portrait) continue;
        ctx_.cfg.preview_box_w = box->width();
        ctx_.cfg.preview_box_h = box->height();
        _apply_preview_box();
        boxes << *box;
        frames << preview_frame_size();
    }
    if (boxes.isEmpty()) return;
    const PreviewPlace place = place_first_preview(main, rows_kept_clear(), frames, available);
    ctx_.cfg.preview_box_w = boxes[place.frame].width();
    ctx_.cfg.preview_box_h = boxes[place.frame].height();
    _apply_preview_box();
    set_combo_text(window_->size_combo(), QStringLiteral("%1x%2").arg(ctx_.cfg.preview_box_w).arg(ctx_.cfg.preview_box_h));
    move_to(place);
}

void PreviewController::place_beside_owner() {
    if (!window_ || !owner_ || !owner_->screen()) return;
    move_to(place_first_preview(owner_->frameGeometry(), rows_kept_clear(), {preview_frame_size()},
                                owner_->screen()->availableGeometry()));
}

void PreviewController::move_to(const PreviewPlace& place) {
    // The main window steps aside where that makes room beside it; both moves place frames.
    if (place.main_at != owner_->frameGeometry().topLeft()) owner_->move(place.main_at);
    window_->move(place.at);
}

void PreviewController::build_window() {
    window_ = new PreviewWindow(owner_);
    PreviewWindow* w = window_;
    set_combo_text(w->size_combo(), QStringLiteral("%1x%2").arg(ctx_.cfg.preview_box_w).arg(ctx_.cfg.preview_box_h));
    w->original_check()->setChecked(ctx_.cfg.preview_original != 0);
    w->safe_area_check()->setChecked(ctx_.cfg.preview_safe_area != 0);

    connect(w->size_combo(), &QComboBox::activated, this, &PreviewController::_on_preview_size_change);
    connect(w->original_check(), &QCheckBox::clicked, this, &PreviewController::_on_preview_original_toggle);
    connect(w->safe_area_check(), &QCheckBox::clicked, this, &PreviewController::_on_preview_safe_area_toggle);
    connect(w->close_button(), &QPushButton::clicked, this, &PreviewController::_close_preview_window);
    // The window manager's close still reaches a disabled window; during a run it waits.
    connect(w, &PreviewWindow::close_requested, this, [this] {
        if (!ctx_.batch_running) _close_preview_window();
    });
    connect(w->canvas(), &PreviewCanvas::left_pressed, this, &PreviewController::_on_preview_mouse_down);
    connect(w->canvas(), &PreviewCanvas::left_dragged, this, &PreviewController::_on_preview_mouse_drag);
    connect(w->canvas(), &PreviewCanvas::left_released, this, &PreviewController::_on_preview_mouse_up);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!ctx_.batch_running) _close_preview_window();
    });
    struct Arrow {
        Qt::Key key;
        int dx, dy;
    };
    for (const Arrow a : {Arrow{Qt::Key_Left, -1, 0}, Arrow{Qt::Key_Right, 1, 0}, Arrow{Qt::Key_Up, 0, -1},
                          Arrow{Qt::Key_Down, 0, 1}}) {
        for (const int step : {1, 10}) {
            const QKeySequence keys = step == 1 ? QKeySequence(a.key) : QKeySequence(Qt::SHIFT | a.key);
            auto* shortcut = new QShortcut(keys, w);
            const int dx = a.dx * step, dy = a.dy * step;
            connect(shortcut, &QShortcut::activated, this, [this, dx, dy] { nudge(dx, dy); });
        }
    }
    on_window_built(w);

    // Moving the window or laying out anything inside it postpones storing the geometry.
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool PreviewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) _on_preview_configure();
    return QObject::eventFilter(watched, event);
}

void PreviewController::_apply_preview_box() {
    const QSize box = stored_preview_box();
    const int w = box.width();
    const int h = box.height();
    if (PreviewCanvas* c = canvas()) c->set_requested_size(w, h);
    if (window_) {
        window_->fit_controls_to(w);
        // Let the layouts take in the canvas's new size before asking the window for its own;
        // the user cannot resize the window, so its size always follows the box.
        // Each layout from the canvas's up to the window's, innermost first: a hidden window
        // would otherwise take in only one level per round of posted events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QWidget* level = canvas() ? canvas()->parentWidget() : window_.data(); level; level = level->parentWidget()) {
            if (QLayout* layout = level->layout()) {
                layout->invalidate();
                layout->activate();
            }
            if (level == window_) break;
        }
        // No minimum of its own: a portrait box makes a window narrower than any landscape one.
        window_->setFixedSize(window_->sizeHint());
    }
}

void PreviewController::_on_preview_size_change() {
    if (!window_) return;
    const auto box = parse_box_size(window_->size_combo()->currentText());
    if (!box) return;
    ctx_.cfg.preview_box_w = box->width();
    ctx_.cfg.preview_box_h = box->height();
    _apply_preview_box();
    _refresh_preview();
    save_cfg(ctx_);
}

void PreviewController::_on_preview_original_toggle() {
    if (!window_) return;
    ctx_.cfg.preview_original = window_->original_check()->isChecked() ? 1 : 0;
    save_cfg(ctx_);
    _refresh_preview();
}

void PreviewController::_on_preview_safe_area_toggle() {
    if (!window_) return;
    ctx_.cfg.preview_safe_area = window_->safe_area_check()->isChecked() ? 1 : 0;
    save_cfg(ctx_);
    _refresh_preview();
}

bool PreviewController::safe_areas_on() const { return window_ && window_->safe_area_check()->isChecked(); }

void PreviewController::_on_preview_configure() {
    if (!window_) return;
    geometry_timer_.start();  // restarting replaces a pending save
}

void PreviewController::_save_preview_geometry() {
    if (!window_) return;
    const QRect frame = window_->frameGeometry();
    ctx_.cfg.preview_geometry = geometry_text({window_->width(), window_->height(), frame.x(), frame.y()});
    save_cfg(ctx_);
}

void PreviewController::_close_preview_window() {
    if (window_) _save_preview_geometry();
    discard_window();
}

void PreviewController::close_with_main_window() {
    geometry_timer_.stop();
    discard_window();
}

void PreviewController::discard_window() {
    if (window_) {
        PreviewWindow* w = window_;
        window_ = nullptr;
        w->removeEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>()) child->removeEventFilter(this);
        w->hide();
        // The close may come from one of the window's own buttons, still inside its handler.
        w->deleteLater();
    }
    _preview_transform.reset();
    drag_.target = DragTarget::None;
}

}  // namespace lt
