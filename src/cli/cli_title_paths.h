#pragma once
// The title files named on the command line: each path is a title file or a folder, and a
// folder gives its title files as loading it in the window does.

#include <QString>
#include <QStringList>

#include <vector>

namespace lt::cli {

struct TitleSelection {
    std::vector<QString> files;  // absolute paths, in the given order, each file once
    QString title_folder;        // the first path when it is a folder, else the first file's folder
    QStringList unusable_names;  // folder entries left out: names that are not valid UTF-8, with escapes
};

// Throws UsageError for a path that does not exist, a file that is no title file, or a folder
// without title files or that cannot be listed.
TitleSelection select_title_files(const QStringList& paths);

}  // namespace lt::cli
