#include "common/app_context.h"
#include "settings/cfg_file.h"

namespace lt {

void save_cfg(AppContext& ctx) {
    // A failed write is not reported: the tool goes on with the record in memory.
    if (!ctx.cfg_path.isEmpty()) _save_cfg(ctx.cfg, ctx.cfg_path);
}

}  // namespace lt
