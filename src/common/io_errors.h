#pragma once
// Reasons for failed file operations in the user's words, and writing a whole file through a
// write call that may be swapped (a full disk is hard to come by on purpose).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

#include <sys/types.h>

namespace lt {

// The reason an operation failed with errno err, in Chinese: "磁盘空间不足" for ENOSPC,
// "没有权限" for EACCES, and so on; for an error without words of its own, "系统错误：" and the
// system's text. err 0 (a failure the system gave no reason for) is "未知错误".
QString io_error_reason(int err);

// One write(2) call: bytes written, or -1 with errno set.
using WriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
// The system's write(2).
const WriteCall& system_write();

// Writes all bytes to fd, writing the rest again after a short write and retrying after an
// interruption. 0 when all were written, else the errno that stopped it (ENOSPC when the system
// keeps accepting nothing without saying why).
int write_all(int fd, const QByteArray& bytes, const WriteCall& write = system_write());

// Writes bytes to a new file at temp_path (which must not exist), flushes it to the disk when
// sync is on, and renames it over path, so path holds either its old content or all the new bytes. The
// temporary file is removed on failure. Returns the reason in words (io_error_reason), empty
// text when it worked; exists_already is set when temp_path was taken.
QString replace_file_via(const QString& path, const QString& temp_path, const QByteArray& bytes, bool sync,
                         const WriteCall& write = system_write(), bool* exists_already = nullptr);

}  // namespace lt
