#pragma once
// Saving the form as the defaults, and the form actions that change values and persist them
// at once: quick centring, canvas presets and sizes, and keeping at least one element group
// switched on.

#include "common/app_context.h"

namespace lt {

class FormActions {
public:
    explicit FormActions(AppContext& ctx) : ctx_(ctx) {}

    void _sync_cfg_from_ui();
    void save_defaults(bool silent = false);
    void _quick_center(const QString& target, const QString& axis);
    void _on_canvas_preset_selected();
    void apply_canvas_size();
    void _on_toggle_generate_parts();

private:
    AppContext& ctx_;
};

}  // namespace lt
