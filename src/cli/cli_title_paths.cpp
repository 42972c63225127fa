/*
 * Turns the paths given on the command line into one ordered list of title files. Each path is
 * made absolute, then taken as a folder, whose listed files are added, or as a single title file.
 * A path that is neither throws UsageError, so the caller gets a whole selection or none.
 */
#include "cli/cli_title_paths.h"

#include "cli/cli_options.h"
#include "titles/title_entries.h"
#include "titles/title_files.h"

#include <QDir>
#include <QFileInfo>

#include <set>

namespace lt::cli {

namespace {

[[noreturn]] void usage(const QString& zh, const QString& en) {
    // Both texts go in with one arg call, so a "%2" inside a path stays as typed.
    throw UsageError(QStringLiteral("%1 / %2").arg(zh, en).toStdString());
}

}  // namespace

TitleSelection select_title_files(const QStringList& paths) {
    TitleSelection sel;
    std::set<QString> keys;
    auto take = [&](const QString& file) {
        // Of two paths with the same key the first keeps its place: a.txt b.txt a.txt gives a.txt,
        // b.txt.
        if (keys.insert(resolved_key(file)).second) sel.files.push_back(file);
    };

    for (const QString& given : paths) {
        const QString path = clean_path(given);
        const QFileInfo info(path);
        // Absolute, so the log and the automatic output folder do not depend on the shell's
        // current folder.
        const QString abs = path.isEmpty() ? QString() : QDir::cleanPath(info.absoluteFilePath());
        if (!path.isEmpty() && info.isDir()) {
            QStringList found;
            try {
                found = list_title_files(abs, &sel.unusable_names);
            } catch (const ListingError& e) {
                usage(QStringLiteral("无法读取文件夹：%1").arg(given), QString::fromUtf8(e.what()));
            }
            // One folder without title files ends the whole selection, even when earlier paths
            // gave some.
            if (found.isEmpty())
                usage(QStringLiteral("该文件夹里没有找到 .txt 文件。%1").arg(given),
                      QStringLiteral("no .txt files in %1").arg(given));
            if (sel.title_folder.isEmpty()) sel.title_folder = abs;
            for (const QString& f : found) take(f);
        } else if (!path.isEmpty() && info.isFile() && is_title_source(path)) {
            // Set once: for /a/x.txt /b it stays /a.
            if (sel.title_folder.isEmpty()) sel.title_folder = parent_folder(abs);
            take(abs);
        } else if (!path.isEmpty() && info.exists() && is_title_source(path)) {
            // A pipe or a device that carries a title's name: it has no title to read.
            usage(QStringLiteral("不是普通文件：%1").arg(given), QStringLiteral("not a regular file: %1").arg(given));
        } else if (!path.isEmpty() && info.exists()) {
            usage(QStringLiteral("不是标题文件（.txt、.csv、.xlsx）：%1").arg(given),
                  QStringLiteral("not a title file (.txt, .csv, .xlsx): %1").arg(given));
        } else {
            // An empty argument also ends here, as each branch above asks for a non-empty path.
            usage(QStringLiteral("路径不存在：%1").arg(given), QStringLiteral("no such file or folder: %1").arg(given));
        }
    }
    return sel;
}

}  // namespace lt::cli
