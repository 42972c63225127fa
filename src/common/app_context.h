#pragma once
// Everything the main window owns for the life of the process, apart from its widgets: the
// settings record, the form values, the title list, and the hooks into the preview. The
// operations of each room work on this one context, so they run the same with or without a
// window.

#include "common/form_values.h"
#include "common/ui_port.h"
#include "common/sticker_config.h"

#include <QString>

#include <functional>
#include <vector>

namespace lt {

struct AppContext {
    StickerConfig cfg;
    FormValues form;
    std::vector<QString> _title_items;  // the title list, entries as given (never resolved)
    UiPort* ui = nullptr;
    QString cfg_path;                 // CFG_PATH, fixed at start-up
    // On while a batch run goes: drops are refused then, so the list, the output folder and
    // the settings file stay as the run found them.
    bool batch_running = false;
    // The file at cfg_path existed at start-up but could not be read: it is kept beside itself
    // before the first save replaces it.
    bool cfg_unreadable_pending = false;

    // Hooks into the preview window; they do nothing until a preview is attached.
    std::function<void()> refresh_preview = [] {};
    std::function<void()> maybe_open_preview_and_refresh = [] {};
    std::function<void()> clear_drag_target = [] {};
};

}  // namespace lt
