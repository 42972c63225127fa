// Placeholder settings file until the reader and writer land.
#include "settings/cfg_file.h"

#include <QDir>
#include <QSaveFile>

namespace lt {

QString home_folder() { return QDir::homePath(); }

CfgPaths cfg_paths_in(const QString& home) {
    return {QDir(home).filePath(".title_sticker_cn_v1_5.json"), {QDir(home).filePath(".title_sticker_cn_v1_1.json")}};
}

StickerConfig _load_cfg(const CfgPaths&) { return {}; }

QByteArray serialize_cfg(const StickerConfig&) { return "{}"; }

bool _save_cfg(const StickerConfig& cfg, const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The write's result need not be checked here: QSaveFile remembers a write error, and commit
    // then returns false and leaves the old file in place, because the bytes go to a temporary
    // file first.
    f.write(serialize_cfg(cfg));
    return f.commit();
}

}  // namespace lt
