#pragma once
// Writing an output file so that its final name only ever holds a whole file: the bytes go to a
// temporary name in the same folder, which is then renamed over the final name. A run that is
// interrupted leaves at most a stray temporary file, never a truncated PNG.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace lt {

struct FileWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Replaces whatever file stands at path. Throws FileWriteError, whose text names the path and
// the reason, when the file cannot be written (no permission, a full disk, a folder standing
// under that name); the temporary file is removed then.
void write_file_replacing(const QString& path, const QByteArray& bytes);

}  // namespace lt
