// Placeholder until the synchronisation lands.
#include "settings/form_actions.h"

#include "settings/cfg_file.h"

namespace lt {

// An empty path means there is no file to write, so the call does nothing.
void save_cfg(AppContext& ctx) {
    if (!ctx.cfg_path.isEmpty()) _save_cfg(ctx.cfg, ctx.cfg_path);
}

// Leaves the record as it is: a save after this call writes what the record already held, not what
// the form shows.
void sync_cfg_from_form(const FormValues&, StickerConfig&) {}
void FormActions::_sync_cfg_from_ui() { sync_cfg_from_form(ctx_.form, ctx_.cfg); }
void FormActions::save_defaults(bool) {}
void FormActions::_quick_center(const QString&, const QString&) {}
void FormActions::_on_canvas_preset_selected() {}
void FormActions::apply_canvas_size() {}
void FormActions::_on_toggle_generate_parts() {}

}  // namespace lt
