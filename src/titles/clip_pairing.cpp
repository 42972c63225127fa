/*
 * Pairs a title with its video by exact stem, listing the folder and trying the extensions in
 * order of preference; a table row that names its own clip skips that search.
 */
#include "titles/clip_pairing.h"

#include "common/paths.h"
#include "titles/title_files.h"

#include <QDir>
#include <QFileInfo>

namespace lt {

const QStringList& clip_extensions() {
    static const QStringList exts = {QStringLiteral(".mp4"), QStringLiteral(".mov"), QStringLiteral(".m4v"),
                                     QStringLiteral(".mkv"), QStringLiteral(".webm")};
    return exts;
}

QString find_clip(const QString& folder, const QString& stem) {
    if (folder.isEmpty() || stem.isEmpty()) return {};
    const QDir dir(literal_path(folder));
    const QStringList names = dir.entryList(QDir::Files | QDir::Readable | QDir::Hidden);
    for (const QString& ext : clip_extensions()) {
        const QString wanted = stem + ext;
        // The exact spelling first, so 第01集.mp4 wins over 第01集.MP4 beside it.
        if (names.contains(wanted)) return join_path(folder, wanted);
        // Letter case may differ in the extension alone. The equal size keeps 第01集.x.mp4 from
        // passing for 第01集.mp4.
        for (const QString& name : names)
            if (name.size() == wanted.size() && name.startsWith(stem) && name.endsWith(ext, Qt::CaseInsensitive))
                return join_path(folder, name);
    }
    return {};
}

ClipPairing pair_clip(const TitleEntry& entry, const QString& video_folder) {
    if (entry.row) {
        const QString& named = entry.row->video;
        if (!named.isEmpty()) {
            // Not checked for existence here: a missing file still comes back as a named clip, not
            // as an empty pairing.
            const QString path = QFileInfo(named).isAbsolute() ? named : join_path(QFileInfo(entry.path).path(), named);
            return {path, true};
        }
        return {find_clip(video_folder, entry.row->output_stem), false};
    }
    // Just the last suffix is cut, so a.b.txt looks for a.b.mp4.
    return {find_clip(video_folder, QFileInfo(entry.path).completeBaseName()), false};
}

}  // namespace lt
