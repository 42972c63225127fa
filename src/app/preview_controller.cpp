#include "app/preview_controller.h"

#include "common/parse.h"
#include "app/preview_canvas.h"
#include "app/preview_window.h"
#include "widgets/combo_text.h"
#include "preview/safe_areas.h"
#include "preview/window_geometry_text.h"
#include "render/compose.h"
#include "settings/save_cfg.h"
#include "settings/compose_from_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace lt {

namespace {

constexpr int kGeometrySaveDelayMs = 400;
constexpr QSize kMinimumWindowSize(560, 400);
const QString SAFE_AREA_NOTICE = QStringLiteral("safe_area");

int to_int(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString failure_text(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

PreviewController::PreviewController(AppContext& ctx, TxtListActions& list, FormActions& form_actions, QWidget* owner)
    : ctx_(ctx), list_(list), form_actions_(form_actions), owner_(owner) {
    geometry_timer_.setSingleShot(true);
    geometry_timer_.setInterval(kGeometrySaveDelayMs);
    connect(&geometry_timer_, &QTimer::timeout, this, &PreviewController::_save_preview_geometry);
}

PreviewController::~PreviewController() {
    geometry_timer_.stop();
    delete window_.data();
}

QWidget* PreviewController::preview_window() const { return window_.data(); }
PreviewCanvas* PreviewController::canvas() const { return window_ ? window_->canvas() : nullptr; }
QComboBox* PreviewController::size_combo() const { return window_ ? window_->size_combo() : nullptr; }
QCheckBox* PreviewController::original_check() const { return window_ ? window_->original_check() : nullptr; }
QCheckBox* PreviewController::safe_area_check() const { return window_ ? window_->safe_area_check() : nullptr; }
QString PreviewController::notice_text() const { return window_ ? window_->notice_label()->text() : QString(); }

void PreviewController::log(const QString& line) {
    if (ctx_.ui) ctx_.ui->log_line(line);
}

void PreviewController::open_preview_window() {
    if (window_) {
        window_->raise();
        window_->activateWindow();
        _refresh_preview();
        return;
    }
    try {
        build_window();
        if (const auto g = parse_geometry_text(ctx_.cfg.preview_geometry)) window_->move(g->x, g->y);
        _apply_preview_box();
        window_->show();
        _refresh_preview();
    } catch (const std::exception& e) {
        if (ctx_.ui)
            ctx_.ui->message(MessageKind::Error, QStringLiteral("错误"),
                             QStringLiteral("预览窗口打开失败：%1").arg(failure_text(e)));
    }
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

    // Moving the window or laying out anything inside it postpones storing the geometry.
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool PreviewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) _on_preview_configure();
    return QObject::eventFilter(watched, event);
}

void PreviewController::_apply_preview_box() {
    const int w = to_int(ctx_.cfg.preview_box_w);
    const int h = to_int(ctx_.cfg.preview_box_h);
    if (PreviewCanvas* c = canvas()) c->set_requested_size(w, h);
    if (window_) {
        // Let the layouts take in the canvas's new size before asking the window for its own;
        // the user cannot resize the window, so its size always follows the box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QLayout* layout = window_->layout()) {
            layout->invalidate();
            layout->activate();
        }
        window_->setFixedSize(window_->sizeHint().expandedTo(kMinimumWindowSize));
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

void PreviewController::_maybe_open_preview_and_refresh() {
    if (!list_._selected_txt_path()) return;
    if (!window_) open_preview_window();
    else _refresh_preview();
}

void PreviewController::_refresh_preview() {
    if (!window_) return;
    const std::optional<QString> path = list_._selected_txt_path();
    const QString notice_source = QStringLiteral("compose");
    if (!path) {
        if (PreviewCanvas* c = canvas()) c->delete_items();
        window_->set_notices(notice_source, {});
        window_->set_notices(SAFE_AREA_NOTICE, {});
        return;
    }
    try {
        const bool dragging = drag_.target != DragTarget::None;
        if (!dragging || !drag_titles_ || drag_titles_->first != *path)
            drag_titles_.emplace(*path, list_._get_titles_for_path(*path));
        ComposedOverlay now{compose_params_from_form(ctx_.form), drag_titles_->second, {}, {}};
        if (!dragging) drag_titles_.reset();
        Overlay overlay = _compose_overlay(now.params, now.titles.main_title, now.titles.sub_title, std::move(spent_));
        now.main_reach = overlay.main_reach;
        now.bottom_reach = overlay.bottom_reach;
        _overlay_meta = overlay.meta;
        // A motion recomputes only what the dragged group touched; any other refresh recomputes
        // everything, so that it also picks up what changed outside the form (a font file).
        OverlayDamage damage{to_qrect(overlay.main_reach).united(to_qrect(overlay.bottom_reach)), std::nullopt};
        if (refreshing_for_motion_ && shown_) damage.changed = moved_group_damage(*shown_, now);
        shown_.reset();
        if (_render_to_win_canvas(overlay.image, damage, trim_ws(ctx_.form.text(QStringLiteral("var_bg")))))
            shown_ = std::move(now);
        QStringList lines;
        for (const QString& hint : overlay.notes.texts())
            lines << QStringLiteral("[提示] %1：%2").arg(QFileInfo(*path).fileName(), hint);
        window_->set_notices(notice_source, lines);
        const QString safe_area = safe_areas_on() ? safe_area_notice(safe_area_hits(overlay.meta)) : QString();
        window_->set_notices(SAFE_AREA_NOTICE, safe_area.isEmpty() ? QStringList() : QStringList{safe_area});
        spent_ = std::move(overlay);
    } catch (const std::exception& e) {
        window_->set_notices(notice_source, {});
        log(QStringLiteral("[预览失败] %1").arg(failure_text(e)));
    }
}

bool PreviewController::_render_to_win_canvas(const Image& overlay, const OverlayDamage& damage, const QString& bg_path) {
    PreviewCanvas* c = canvas();
    if (!window_ || !c) return false;
    const QPointF fractions = c->scroll_fractions();
    const PreviewTransform t =
        preview_transform_for(overlay.width(), overlay.height(), to_int(ctx_.cfg.preview_box_w),
                              to_int(ctx_.cfg.preview_box_h), window_->original_check()->isChecked());
    const QImage shown = renderer_.render(overlay, damage, bg_path, t.disp_w, t.disp_h);
    c->show_picture(shown);
    std::vector<PreviewCanvas::Guide> guides;
    if (safe_areas_on()) {
        const double s = t.scale_total;
        for (const SafeBandArea& a : safe_band_areas(overlay.width(), overlay.height()))
            guides.push_back({QRectF(a.rect.x() * s, a.rect.y() * s, a.rect.width() * s, a.rect.height() * s),
                              safe_band_name(a.band)});
    }
    c->set_guides(std::move(guides));
    c->set_scroll_region(t.disp_w, t.disp_h);
    _preview_transform = t;
    c->move_to_fractions(fractions);
    return true;
}

void PreviewController::pick_bg() {
    if (!ctx_.ui) return;
    const QString path = ctx_.ui->ask_open_file(
        QStringLiteral("选择预览背景图片"), QString(),
        {{QStringLiteral("图片"), QStringLiteral("*.png;*.jpg;*.jpeg;*.webp;*.bmp")},
         {QStringLiteral("所有文件"), QStringLiteral("*.*")}});
    if (path.isEmpty()) return;
    ctx_.form.set_text(QStringLiteral("var_bg"), path);
    _refresh_preview();
}

void PreviewController::clear_bg() {
    ctx_.form.set_text(QStringLiteral("var_bg"), QString());
    _refresh_preview();
}

void PreviewController::clear_drag_target() { drag_.target = DragTarget::None; }

bool PreviewController::showing_picture() const {
    const PreviewCanvas* c = canvas();
    return c && !c->picture().isNull();
}

void PreviewController::_on_preview_mouse_down(QPointF p) {
    // With nothing shown the boxes of the last title are stale: nothing can be grabbed.
    if (!showing_picture()) return;
    drag_press(drag_, _overlay_meta, _preview_transform, ctx_.form, p.x(), p.y());
}

void PreviewController::_on_preview_mouse_drag(QPointF p) {
    if (!canvas()) return;
    const auto fields = drag_motion(drag_, _overlay_meta, _preview_transform, p.x(), p.y());
    if (!fields) return;
    ctx_.form.set_text(fields->x_name, fields->x_text);
    ctx_.form.set_text(fields->y_name, fields->y_text);
    refreshing_for_motion_ = true;
    _refresh_preview();
    refreshing_for_motion_ = false;
}

void PreviewController::_on_preview_mouse_up() {
    drag_.target = DragTarget::None;
    drag_titles_.reset();
    if (!showing_picture()) return;  // a press on an empty preview does nothing at all
    form_actions_.save_defaults(true);
}

}  // namespace lt
