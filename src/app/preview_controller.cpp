/*
 * Composes the selected title over its background, shows it in the preview window, and turns drags
 * and arrow keys into new form values. Each change goes through the form: a handler writes the
 * position fields and calls _refresh_preview, which composes again from the form. That refresh
 * leaves behind the overlay's boxes and the transform to the screen, and the next press or motion
 * is measured against them. A drag motion takes a shorter way that reuses the titles, the
 * background path and what is already drawn. Video frames are read on another thread, which queues
 * a refresh when it has one.
 */
#include "app/preview_controller.h"

#include "common/parse.h"
#include "app/preview_canvas.h"
#include "app/preview_window.h"
#include "preview/background_choice.h"
#include "preview/safe_areas.h"
#include "preview/load_check.h"
#include "preview/video_frame.h"
#include "render/compose.h"
#include "render/font.h"
#include "settings/cfg_fields.h"
#include "settings/save_cfg.h"
#include "settings/compose_from_form.h"
#include "settings/form_sync.h"
#include "titles/title_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>

namespace lt {

namespace {

constexpr int kGeometrySaveDelayMs = 400;
// The names here are keys for set_notices: a source replaces or clears only its own lines, so the
// others stay on show.
const QString SAFE_AREA_NOTICE = QStringLiteral("safe_area");
// What cannot be loaded, and a refresh that failed: said under the picture, where the eye is.
const QString LOAD_NOTICE = QStringLiteral("load");
const QString FAILURE_NOTICE = QStringLiteral("failure");
const QString BACKGROUND_NOTICE = QStringLiteral("background");

QString failure_text(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

PreviewController::PreviewController(AppContext& ctx, TitleListActions& list, FormActions& form_actions, QWidget* owner)
    : ctx_(ctx), list_(list), form_actions_(form_actions), owner_(owner) {
    // One shot: starting the timer again while it waits begins the 400 ms afresh, so a run of
    // changes ends in one save.
    geometry_timer_.setSingleShot(true);
    geometry_timer_.setInterval(kGeometrySaveDelayMs);
    connect(&geometry_timer_, &QTimer::timeout, this, &PreviewController::_save_preview_geometry);
    loader_ = std::make_unique<BackgroundLoader>(decode_video_background, [this] {
        // On the loader's thread: the refresh that takes the frame runs on the window's.
        QMetaObject::invokeMethod(this, [this] { _refresh_preview(); }, Qt::QueuedConnection);
    });
    renderer_.backgrounds().set_loader(loader_.get());
}

PreviewController::~PreviewController() {
    geometry_timer_.stop();
    // The window also has a Qt parent. If that deleted it first, the QPointer is null and this
    // does nothing.
    delete window_.data();
    // The renderer is a member and outlives this body, so it must let go of the loader before the
    // loader is destroyed.
    renderer_.backgrounds().set_loader(nullptr);
    loader_.reset();  // waits for a frame being read; its refresh request dies with this object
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

void PreviewController::_maybe_open_preview_and_refresh() {
    // Without a selected title the window is neither opened nor refreshed.
    if (!list_._selected_title_path()) return;
    if (!window_) open_preview_window();
    else _refresh_preview();
}

// Checks the files, composes the overlay, renders it over the background, then sets the notices.
// Does nothing while the window is closed. Exceptions derived from std::exception end here as a
// notice and a log line, so callers such as the motion handler carry on after a failure.
void PreviewController::_refresh_preview() {
    if (!window_) return;
    // A drag motion changes no path: the files are checked at every other refresh.
    if (!refreshing_for_motion_) {
        QStringList load_lines;
        const FormValues& f = ctx_.form;
        // A video's trouble is the background line's, below.
        const QString bg = f.text(form_name(&StickerConfig::preview_bg));
        if (const auto p = background_problem(bg); p && !is_video_path(trim_ws(bg))) load_lines << QStringLiteral("[预览背景] ") + *p;
        if (const auto p = font_problem(f.text(form_name(&StickerConfig::main_font)))) load_lines << QStringLiteral("[主标题字体] ") + *p;
        if (const auto p = font_problem(f.text(form_name(&StickerConfig::small_font)))) load_lines << QStringLiteral("[小字字体] ") + *p;
        window_->set_notices(LOAD_NOTICE, load_lines);
    }
    window_->set_notices(FAILURE_NOTICE, {});
    const std::optional<TitleEntry> entry = list_._selected_entry();
    const QString notice_source = QStringLiteral("compose");
    if (!entry) {
        // The overlay's boxes and the transform are left as they were, which is why the mouse
        // handlers ask showing_picture() before they use them.
        if (PreviewCanvas* c = canvas()) c->delete_items();
        window_->set_notices(notice_source, {});
        window_->set_notices(SAFE_AREA_NOTICE, {});
        window_->set_notices(BACKGROUND_NOTICE, {});
        return;
    }
    try {
        const bool dragging = drag_.target != DragTarget::None;
        const QString key = entry_key(*entry);
        // Read again outside a drag, at a drag's first refresh, and when the selected entry
        // changes during one. The tests run left to right, so the key is compared only when titles
        // are held.
        if (!dragging || !drag_titles_ || drag_titles_->first != key) drag_titles_.emplace(key, list_.titles_for_entry(*entry));
        // Copied, because the titles held may be dropped two lines below.
        const QStringList read_notices = drag_titles_->second.notices;
        ComposedOverlay now{compose_params_for_entry(ctx_.form, *entry), drag_titles_->second.titles, {}, {}};
        if (!dragging) drag_titles_.reset();
        // Hands over the last overlay so its canvas can be drawn on again; it is given back at the
        // end of a refresh that succeeds.
        Overlay overlay = _compose_overlay(now.params, now.titles.main_title, now.titles.sub_title, std::move(spent_));
        now.main_reach = overlay.main_reach;
        now.bottom_reach = overlay.bottom_reach;
        _overlay_meta = overlay.meta;
        // A motion recomputes only what the dragged group touched; any other refresh recomputes
        // everything, so that it also picks up what changed outside the form (a font file).
        OverlayDamage damage{to_qrect(overlay.main_reach).united(to_qrect(overlay.bottom_reach)), std::nullopt};
        if (refreshing_for_motion_ && shown_) damage.changed = moved_group_damage(*shown_, now);
        // Emptied after the comparison and before rendering. If rendering throws or draws nothing,
        // the next motion finds no earlier composition and recomputes everything instead of
        // trusting a stale one.
        shown_.reset();
        // A motion keeps the background it started over: the video folder is not listed again.
        if (!refreshing_for_motion_) background_path_ = preview_background_for(ctx_.form, *entry);
        // A background that cannot be read leaves the title drawn over the plain background.
        QString bg_failure;
        bool drawn = false;
        try {
            drawn = _render_to_win_canvas(overlay.image, damage, background_path_);
            bg_failure = renderer_.backgrounds().failure();
        } catch (const PreviewError& e) {
            bg_failure = failure_text(e);
            // The second try goes without the background path and with no changed area, so the
            // whole picture is recomputed. An error thrown here reaches the outer handler.
            drawn = _render_to_win_canvas(overlay.image, {to_qrect(overlay.main_reach).united(to_qrect(overlay.bottom_reach)), std::nullopt}, QString());
        }
        if (drawn) shown_ = std::move(now);
        for (const QString& notice : take_font_notices()) log(QStringLiteral("[提示] %1").arg(notice));
        QStringList lines;
        for (const QString& notice : read_notices) lines << hint_line(file_name(entry->path), notice);
        for (const QString& note : overlay.notes.texts()) lines << hint_line(entry_name(*entry), note);
        window_->set_notices(notice_source, lines);
        const QString safe_area = safe_areas_on() ? safe_area_notice(safe_area_hits(overlay.meta)) : QString();
        window_->set_notices(SAFE_AREA_NOTICE, safe_area.isEmpty() ? QStringList() : QStringList{safe_area});
        // Must stay after the last use of the overlay's image, notes and boxes, since the move
        // takes them away.
        spent_ = std::move(overlay);
        show_background_state(bg_failure);
    } catch (const std::exception& e) {
        window_->set_notices(notice_source, {});
        const QString line = QStringLiteral("[预览失败] %1").arg(failure_text(e));
        // Nothing here clears the canvas, so a picture already shown stays up beside the failure
        // line.
        window_->set_notices(FAILURE_NOTICE, {line});
        log(line);
    }
}

void PreviewController::show_background_state(const QString& failure) {
    QStringList lines;
    if (!failure.isEmpty()) {
        // Said under the picture at every refresh, in the log once until it changes.
        const QString line = QStringLiteral("[预览失败] %1").arg(failure);
        lines << line;
        if (background_told_ != failure) log(line);
    } else if (renderer_.backgrounds().loading()) {
        lines << QStringLiteral("正在读取背景视频…");
    }
    // Compares with the failure last told, where empty means none. The same failure at two
    // refreshes is logged and signalled once; when it then goes away, the signal is sent again but
    // nothing is logged.
    if (background_told_ != failure) {
        background_told_ = failure;
        emit background_checked();
    }
    window_->set_notices(BACKGROUND_NOTICE, lines);
}

bool PreviewController::_render_to_win_canvas(const Image& overlay, const OverlayDamage& damage, const QString& bg_path) {
    PreviewCanvas* c = canvas();
    if (!window_ || !c) return false;
    // Read before the picture and the region change, and put back after the new region is set, so
    // that the view keeps its place when the scale changes.
    const QPointF fractions = c->scroll_fractions();
    const QSize box = stored_preview_box();
    const PreviewTransform t = preview_transform_for(overlay.width(), overlay.height(), box.width(), box.height(),
                                                     window_->original_check()->isChecked());
    // Set before rendering, which takes the video's frame for this time.
    renderer_.backgrounds().set_video_time(background_frame_time(ctx_.form));
    const QImage shown = renderer_.render(overlay, damage, bg_path, t.disp_w, t.disp_h);
    c->show_picture(shown);
    std::vector<PreviewCanvas::Guide> guides;
    if (safe_areas_on()) {
        // The bands are in overlay pixels and the guides in canvas pixels: at a scale of 0.5, a
        // band 200 high at y 100 is drawn 100 high at y 50.
        const double s = t.scale_total;
        for (const SafeBandArea& a : safe_band_areas(overlay.width(), overlay.height()))
            guides.push_back({QRectF(a.rect.x() * s, a.rect.y() * s, a.rect.width() * s, a.rect.height() * s),
                              safe_band_name(a.band)});
    }
    c->set_guides(std::move(guides));
    c->set_scroll_region(t.disp_w, t.disp_h);
    // Kept for dragging, which must convert mouse points with the transform of the picture now on
    // screen.
    _preview_transform = t;
    c->move_to_fractions(fractions);
    return true;
}

void PreviewController::pick_bg() {
    if (!ctx_.ui) return;
    const QString path = ctx_.ui->ask_open_file(
        QStringLiteral("选择预览背景图片"), QString(),
        {{QStringLiteral("图片和视频"),
          QStringLiteral("*.png;*.jpg;*.jpeg;*.webp;*.bmp;*.mp4;*.mov;*.m4v;*.mkv;*.webm;*.avi")},
         {QStringLiteral("图片"), QStringLiteral("*.png;*.jpg;*.jpeg;*.webp;*.bmp")},
         {QStringLiteral("视频"), QStringLiteral("*.mp4;*.mov;*.m4v;*.mkv;*.webm;*.avi")},
         {QStringLiteral("所有文件"), QStringLiteral("*.*")}});
    // No path chosen: the background in the form stays.
    if (path.isEmpty()) return;
    ctx_.form.set_text(form_name(&StickerConfig::preview_bg), path);
    _refresh_preview();
}

void PreviewController::clear_bg() {
    ctx_.form.set_text(form_name(&StickerConfig::preview_bg), QString());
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
    // Sent before anything is written, so a listener can still read the form's old values. It goes
    // out whether or not the press lands on an element.
    emit user_change_starting();
    drag_press(drag_, _overlay_meta, _preview_transform, ctx_.form, p.x(), p.y());
    // A press that grabs nothing keeps the earlier target, so the arrow keys go on moving the
    // element last grabbed.
    if (drag_.target != DragTarget::None) last_target_ = drag_.target;
}

void PreviewController::nudge(int dx, int dy) {
    // No nudging while a batch runs, nor with an empty preview, whose boxes would be stale.
    if (ctx_.batch_running || !showing_picture()) return;
    const auto fields = nudge_fields(last_target_, _overlay_meta, ctx_.form, dx, dy);
    if (!fields) return;
    // Comes after the check for fields, so a nudge with nothing to move sends no signal and saves
    // nothing.
    emit user_change_starting();
    ctx_.form.set_text(fields->x_name, fields->x_text);
    ctx_.form.set_text(fields->y_name, fields->y_text);
    _refresh_preview();
    form_actions_.save_defaults(true);
    emit user_change_done(true);
}

void PreviewController::_on_preview_mouse_drag(QPointF p) {
    if (!canvas()) return;
    const auto fields = drag_motion(drag_, _overlay_meta, _preview_transform, p.x(), p.y());
    if (!fields) return;
    // A motion changes the form and the picture only; the settings are saved once, when the button
    // is released.
    ctx_.form.set_text(fields->x_name, fields->x_text);
    ctx_.form.set_text(fields->y_name, fields->y_text);
    // Raised around this one refresh, which then skips the file checks and keeps the background
    // path.
    refreshing_for_motion_ = true;
    _refresh_preview();
    refreshing_for_motion_ = false;
}

void PreviewController::_on_preview_mouse_up() {
    // Cleared before the check below, so the drag ends even if the picture has gone meanwhile. The
    // titles go too, and the next refresh reads them again.
    drag_.target = DragTarget::None;
    drag_titles_.reset();
    if (!showing_picture()) return;  // a press on an empty preview does nothing at all
    form_actions_.save_defaults(true);
    emit user_change_done(true);
}

}  // namespace lt
