// Placeholder until the preview window lands.
#include "preview/preview_controller.h"

namespace lt {

// Holds references to ctx, list and form_actions, so all three must outlive this object. The owner
// pointer is only stored, not handed to QObject as a parent, so the controller does not become its
// child here.
PreviewController::PreviewController(AppContext& ctx, TxtListActions& list, FormActions& form_actions, QWidget* owner)
    : ctx_(ctx), list_(list), form_actions_(form_actions), owner_(owner) {}
PreviewController::~PreviewController() = default;
void PreviewController::open_preview_window() {}
void PreviewController::_maybe_open_preview_and_refresh() {}
void PreviewController::_refresh_preview() {}
void PreviewController::_close_preview_window() {}
void PreviewController::pick_bg() {}
void PreviewController::clear_bg() {}
void PreviewController::clear_drag_target() {}
QWidget* PreviewController::preview_window() const { return nullptr; }

}  // namespace lt
