#pragma once
// The preview window and dragging in it: shows the selected title's overlay over the
// background picture, fitted into a box or at 1:1, and lets the user drag the main title and
// the bottom bar.

#include "common/app_context.h"
#include "settings/form_actions.h"
#include "titles/txt_list.h"

#include <QObject>

class QWidget;

namespace lt {

class PreviewController : public QObject {
    Q_OBJECT
public:
    // owner: the main window, which owns the preview window.
    PreviewController(AppContext& ctx, TxtListActions& list, FormActions& form_actions, QWidget* owner);
    ~PreviewController() override;

    void open_preview_window();
    void _maybe_open_preview_and_refresh();
    void _refresh_preview();
    void _close_preview_window();
    void pick_bg();
    void clear_bg();
    void clear_drag_target();

    // The preview window while it is open (tests drive it), else nullptr.
    QWidget* preview_window() const;

private:
    AppContext& ctx_;
    TxtListActions& list_;
    FormActions& form_actions_;
    QWidget* owner_;
};

}  // namespace lt
