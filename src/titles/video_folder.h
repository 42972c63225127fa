#pragma once
// The 视频文件夹 field's actions: choosing, emptying and dropping the folder whose clips get
// the titles burned in. The preview shows a title's own clip from it, so each change refreshes.

#include "common/app_context.h"

#include <QString>

namespace lt {

// 选择: a folder dialog opening on the folder set now, when it exists.
void pick_video_folder(AppContext& ctx);
// 清空: no clips are written, the PNGs alone.
void clear_video_folder(AppContext& ctx);
// A drop on the field: a folder is taken as it is, a file for the folder it lies in; anything
// else is refused with a box and the field keeps its folder.
void drop_video_folder(AppContext& ctx, const QString& path);

}  // namespace lt
