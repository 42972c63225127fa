#pragma once
// Which clip of the video folder a title is burned into: a title file by its name with a video
// extension, a table row by its 视频 cell (relative to the table's folder) or else by its
// output name.

#include "titles/title_entries.h"

#include <QString>
#include <QStringList>

namespace lt {

// The extensions a title file pairs with, in the order they are tried (any letter case).
const QStringList& clip_extensions();

// "{stem}.mp4" (or .mov, .m4v, .mkv, .webm) in folder, the first found in that order; empty when
// none is there.
QString find_clip(const QString& folder, const QString& stem);

struct ClipPairing {
    QString clip;      // the paired clip, or empty
    bool named = false;  // a table's 视频 cell named it (then a missing file is a failure)
};
ClipPairing pair_clip(const TitleEntry& entry, const QString& video_folder);

}  // namespace lt
