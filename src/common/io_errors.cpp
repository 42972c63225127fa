#include "common/io_errors.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lt {

QString io_error_reason(int err) {
    switch (err) {
    case 0: return QStringLiteral("未知错误");
    case ENOSPC: return QStringLiteral("磁盘空间不足");
    case EDQUOT: return QStringLiteral("超出磁盘配额");
    case EACCES:
    case EPERM: return QStringLiteral("没有权限");
    case EROFS: return QStringLiteral("磁盘为只读");
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR: return QStringLiteral("路径中有一段不是文件夹");
    case EISDIR: return QStringLiteral("同名的文件夹已存在");
    case ENAMETOOLONG: return QStringLiteral("文件名过长");
    case EFBIG: return QStringLiteral("文件过大");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件过多");
    case EIO: return QStringLiteral("磁盘读写错误");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("文件正被占用");
    default: return QStringLiteral("系统错误：%1").arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

const WriteCall& system_write() {
    static const WriteCall call = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
    return call;
}

int write_all(int fd, const QByteArray& bytes, const WriteCall& write) {
    const char* p = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        errno = 0;
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno != 0 ? errno : EIO;
        }
        // Nothing taken and no reason given: the disk is full in all but name.
        if (n == 0) return ENOSPC;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

QString replace_file_via(const QString& path, const QString& temp_path, const QByteArray& bytes, bool sync,
                         const WriteCall& write, bool* exists_already) {
    if (exists_already) *exists_already = false;
    const QByteArray temp = QFile::encodeName(temp_path);
    // New only: never write into a file someone else is writing. The mode before the umask is
    // the usual one for documents, as an editor would create them.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        if (exists_already) *exists_already = err == EEXIST;
        return io_error_reason(err);
    }
    // A file replaced keeps who may read it (a settings file kept private stays private).
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    int err = write_all(fd, bytes, write);
    // A full disk may only show when the written pages reach it.
    if (err == 0 && sync && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err == 0 && std::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return io_error_reason(err);
    }
    return {};
}

}  // namespace lt
