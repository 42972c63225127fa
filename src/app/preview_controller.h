#pragma once
// The preview window and dragging in it: shows the selected title's overlay over the
// background picture, fitted into a box or at 1:1, and lets the user drag the main title and
// the bottom bar.

#include "common/app_context.h"
#include "common/types.h"
#include "preview/drag_positioning.h"
#include "preview/overlay_damage.h"
#include "preview/preview_renderer.h"
#include "preview/preview_transform.h"
#include "preview/window_placement.h"
#include "settings/form_actions.h"
#include "titles/title_list.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QPointer>
#include <QTimer>

#include <memory>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QWidget;

namespace lt {

class PreviewCanvas;
class PreviewWindow;

class PreviewController : public QObject {
    Q_OBJECT
public:
    // owner: the main window, which owns the preview window.
    PreviewController(AppContext& ctx, TitleListActions& list, FormActions& form_actions, QWidget* owner);
    ~PreviewController() override;

    void open_preview_window();
    void _maybe_open_preview_and_refresh();
    void _refresh_preview();
    void _close_preview_window();
    // The main window is closing: the preview goes with it and nothing is stored.
    void close_with_main_window();
    void pick_bg();
    void clear_bg();
    void clear_drag_target();

    // The preview window while it is open (tests drive it), else nullptr.
    QWidget* preview_window() const;
    // Its parts while it is open, else nullptr.
    PreviewCanvas* canvas() const;
    QComboBox* size_combo() const;
    QCheckBox* original_check() const;
    QCheckBox* safe_area_check() const;
    // The hints line under the canvas as shown, empty while the window is closed.
    QString notice_text() const;

    // What the last composition and render left behind; dragging works from these.
    const std::optional<OverlayMeta>& overlay_meta() const { return _overlay_meta; }
    const std::optional<PreviewTransform>& preview_transform() const { return _preview_transform; }
    const DragState& drag_state() const { return drag_; }
    // Pending while the window's geometry waits to be stored.
    QTimer& geometry_timer() { return geometry_timer_; }

    // Handlers of the window's controls and of the canvas's left mouse button.
    void _on_preview_size_change();
    void _on_preview_original_toggle();
    void _on_preview_safe_area_toggle();
    void _on_preview_configure();
    void _save_preview_geometry();
    void _on_preview_mouse_down(QPointF canvas_pos);
    void _on_preview_mouse_drag(QPointF canvas_pos);
    void _on_preview_mouse_up();
    // The arrow keys: moves the element last clicked or dragged by (dx, dy) canvas pixels,
    // refreshes and saves as the end of a drag does.
    void nudge(int dx, int dy);
    DragTarget nudge_target() const { return last_target_; }

    // Called with the window each time it is built, for what the main window adds to it (its
    // undo and redo keys).
    std::function<void(QWidget*)> on_window_built = [](QWidget*) {};

signals:
    // A drag or a nudge is about to change the form, and has changed it; saved: the settings
    // file was written with it.
    void user_change_starting();
    void user_change_done(bool saved);
    // A video background turned out readable or not: the field's frame may change.
    void background_checked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's life (preview_window_life.cpp).
    void build_window();
    QSize preview_frame_size() const;
    void fit_box_beside_owner();
    void place_beside_owner();
    void move_to(const PreviewPlace& place);
    bool owner_awaits_window_manager() const;
    QList<QRect> rows_kept_clear() const;
    void _apply_preview_box();
    // The box the settings hold, each side clamped into int.
    QSize stored_preview_box() const;
    // Closes the window without storing anything.
    void discard_window();
    bool safe_areas_on() const;

    // What it shows (preview_controller.cpp).
    // False when there was nothing to show it on.
    bool _render_to_win_canvas(const Image& overlay, const OverlayDamage& damage, const QString& bg_path);
    bool showing_picture() const;
    void log(const QString& line);
    void show_background_state(const QString& failure);

    AppContext& ctx_;
    TitleListActions& list_;
    FormActions& form_actions_;
    QWidget* owner_;

    QPointer<PreviewWindow> window_;
    PreviewRenderer renderer_;
    // Video frames are read off the window's thread; a frame read asks for a refresh.
    std::unique_ptr<BackgroundLoader> loader_;
    QString background_told_;  // the background failure last logged
    QString background_path_;  // what the title is shown over: the chosen background or its clip
    std::optional<OverlayMeta> _overlay_meta;
    std::optional<PreviewTransform> _preview_transform;
    DragState drag_;
    DragTarget last_target_ = DragTarget::None;  // what the arrow keys move
    // The titles of the entry being dragged: read at the drag's first refresh, reused by its
    // motions, so a long title file is not read again on every motion.
    std::optional<std::pair<QString, EntryTitles>> drag_titles_;
    QTimer geometry_timer_;
    // The composition the renderer shows, and whether the refresh under way is a drag motion,
    // which only moves one element group.
    std::optional<ComposedOverlay> shown_;
    bool refreshing_for_motion_ = false;
    Overlay spent_;  // the last overlay, whose canvas the next composition draws on
    // Waits for the window manager to place the main window before a first opening: at most
    // kOwnerWaitsAtMost of kOwnerWaitMs each in the main window's life.
    static constexpr int kOwnerWaitMs = 50;
    static constexpr int kOwnerWaitsAtMost = 40;
    int owner_waits_ = 0;
    bool open_pending_ = false;
};

}  // namespace lt
