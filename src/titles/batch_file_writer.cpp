#include "titles/batch_file_writer.h"

#include "common/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>

#include <signal.h>

namespace lt {

namespace {

// A short hidden name of its own, so long final names cannot push it past the file-name limit
// and several runs (or threads) never share one.
QString temp_path_in(const QString& folder, const QString& extension = QStringLiteral("png")) {
    static std::atomic<unsigned long long> counter{0};
    return join_path(folder, temp_file_name(QCoreApplication::applicationPid(), counter.fetch_add(1), extension));
}

bool process_running(long long pid) {
    if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
    // EPERM: it runs, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString temp_file_name(long long pid, unsigned long long n, const QString& extension) {
    return QStringLiteral(".lt-%1-%2.%3.part").arg(pid).arg(n).arg(extension);
}

QString temp_path_beside(const QString& path) { return temp_path_in(QFileInfo(path).path(), QStringLiteral("mp4")); }

void write_file_replacing(const QString& path, const QByteArray& bytes, const WriteCall& write) {
    const QString folder = QFileInfo(path).path();
    for (int attempt = 0;; ++attempt) {
        bool taken = false;
        // Not synced to the disk: a batch writes thousands of files, and a crash leaves at most
        // a temporary file, which the next run removes.
        const QString reason = replace_file_via(path, temp_path_in(folder), bytes, false, write, &taken);
        if (reason.isEmpty()) return;
        if (taken && attempt < 16) continue;
        throw FileWriteError(QStringLiteral("无法写入 %1（%2）").arg(path, reason).toStdString());
    }
}

QStringList remove_stale_temp_files(const QString& folder) {
    static const QRegularExpression ours(QStringLiteral("^\\.lt-([0-9]{1,18})-[0-9]{1,20}\\.(png|mp4)\\.part$"));
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Most folders hold none: the expression is not even compiled for them.
        if (!name.startsWith(u".lt-")) continue;
        const QRegularExpressionMatch m = ours.match(name);
        if (!m.hasMatch()) continue;
        const QString path = join_path(folder, name);
        if (QFileInfo(path).isSymLink()) continue;
        if (process_running(m.captured(1).toLongLong())) continue;
        if (QFile::remove(path)) removed << name;
    }
    return removed;
}

}  // namespace lt
