#pragma once
// Copying the form into the settings record, saving it as the defaults, and the form actions
// that change values and persist them at once: quick centring, canvas presets and sizes, and
// keeping at least one element group switched on.

#include "common/app_context.h"

namespace lt {

// Copies the form into the record field by field, parsing and clamping every number.
// Never writes user_set_out, cfg_version, bottom_stroke_on, the preview window's fields (box,
// 1:1, geometry, safe areas).
void sync_cfg_from_form(const FormValues& form, StickerConfig& cfg);

// The time of a video background's frame as the form holds it: unreadable text gives 0.5 s.
double background_frame_time(const FormValues& form);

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
