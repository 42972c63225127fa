/*
 * Sets the form's video folder from a dialog, a clearing or a drop. All three go through
 * set_video_folder, which writes the field before it asks for a new preview.
 */
#include "titles/video_folder.h"

#include "common/parse.h"
#include "settings/cfg_fields.h"
#include "titles/title_files.h"

#include <QFileInfo>

namespace lt {

namespace {

void set_video_folder(AppContext& ctx, const QString& folder) {
    ctx.form.set_text(form_name(&StickerConfig::video_dir), folder);
    ctx.refresh_preview();
}

}  // namespace

void pick_video_folder(AppContext& ctx) {
    const QString now = trim_ws(ctx.form.text(form_name(&StickerConfig::video_dir)));
    const QString start = !now.isEmpty() && QFileInfo(literal_path(now)).isDir() ? now : QString();
    const QString folder = ctx.ui->ask_folder(QStringLiteral("选择视频文件夹"), start);
    if (folder.isEmpty()) return;
    set_video_folder(ctx, folder);
}

void clear_video_folder(AppContext& ctx) { set_video_folder(ctx, QString()); }

void drop_video_folder(AppContext& ctx, const QString& path) {
    QString folder = clean_path(path);
    if (folder.isEmpty()) return;
    // A file is swapped for its parent first, so the check below tests the folder that would be
    // stored.
    if (QFileInfo(folder).isFile()) folder = parent_folder(folder);
    if (!QFileInfo(folder).isDir()) {
        ctx.ui->message(MessageKind::Error, QStringLiteral("无效拖入"), QStringLiteral("请拖入视频文件夹。"));
        return;
    }
    set_video_folder(ctx, folder);
}

}  // namespace lt
