#pragma once
// Saving the settings record from the window's context.

#include "common/app_context.h"

#include <QString>

namespace lt {

// Writes the record in its current state to cfg_path (no synchronisation from the form).
// An empty cfg_path writes nothing: the command line never persists settings. Before the first
// save replaces a file that could not be read, a copy of it is kept and a log line names it.
// Returns the reason in words when the settings could not be saved, empty text otherwise.
QString write_cfg(AppContext& ctx);

// write_cfg, with a failure reported as a "[失败]" log line.
void save_cfg(AppContext& ctx);

}  // namespace lt
