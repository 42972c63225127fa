#include "settings/save_cfg.h"

#include "settings/cfg_file.h"

namespace lt {

QString write_cfg(AppContext& ctx) {
    if (ctx.cfg_path.isEmpty()) return {};
    if (ctx.cfg_unreadable_pending) {
        // Settings the program could not read may still matter to the user (a stray byte-order
        // mark, a typo made by hand): they are never replaced without a copy.
        if (const QString error = keep_unreadable_copy(ctx.cfg_path); !error.isEmpty()) return error;
        ctx.cfg_unreadable_pending = false;
        if (ctx.ui)
            ctx.ui->log_line(QStringLiteral("[设置] 原设置文件无法读取，已另存为 %1").arg(unreadable_copy_path(ctx.cfg_path)));
    }
    return save_cfg_file(ctx.cfg, ctx.cfg_path);
}

void save_cfg(AppContext& ctx) {
    const QString error = write_cfg(ctx);
    if (!error.isEmpty() && ctx.ui) ctx.ui->log_line(QStringLiteral("[失败] %1").arg(error));
}

}  // namespace lt
