#pragma once
// Writing an output file so that its final name only ever holds a whole file: the bytes go to a
// temporary name in the same folder, which is then renamed over the final name. A run that is
// interrupted leaves at most a stray temporary file, never a truncated PNG; the next run in that
// folder removes the strays whose process is gone.

#include "common/io_errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace lt {

struct FileWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Replaces whatever file stands at path. Throws FileWriteError, "无法写入 {path}（{reason}）" with
// the reason in words (io_error_reason), when the file cannot be written (no permission, a full
// disk, a folder standing under that name); the temporary file is removed then. write stands
// in for the system's write call.
void write_file_replacing(const QString& path, const QByteArray& bytes, const WriteCall& write = system_write());

// The temporary name write_file_replacing uses in folder for the n-th file of process pid:
// ".lt-{pid}-{n}.png.part" (".mp4.part" for a clip).
QString temp_file_name(long long pid, unsigned long long n, const QString& extension = QStringLiteral("png"));
// A fresh temporary name for a clip written in path's folder, found and removed as above.
QString temp_path_beside(const QString& path);

// Removes the temporary files of write_file_replacing in folder whose process is no longer
// running, and nothing else; returns the names removed.
QStringList remove_stale_temp_files(const QString& folder);

}  // namespace lt
