#include "titles/batch_file_writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace lt {

namespace {

std::filesystem::path fs_path(const QString& p) { return std::filesystem::path(p.toStdU16String()); }

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw FileWriteError(QStringLiteral("无法写入 %1（%2）").arg(path, reason).toStdString());
}

// A short hidden name of its own, so long final names cannot push it past the file-name limit
// and several runs (or threads) never share one.
QString temp_name_in(const QString& folder) {
    static std::atomic<unsigned long long> counter{0};
    return QStringLiteral("%1/.lt-%2-%3.png.part")
        .arg(folder, QString::number(QCoreApplication::applicationPid()), QString::number(counter.fetch_add(1)));
}

}  // namespace

void write_file_replacing(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).path();
    QFile tmp;
    for (int attempt = 0;; ++attempt) {
        tmp.setFileName(temp_name_in(folder));
        // NewOnly: never write into a file someone else is writing; default permissions apply,
        // unlike QTemporaryFile, which would leave the PNG readable by its owner only.
        if (tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
        if (attempt < 16 && QFileInfo::exists(tmp.fileName())) continue;
        fail(path, tmp.errorString());
    }

    const bool written = tmp.write(bytes) == bytes.size() && tmp.flush();
    const QString write_error = tmp.errorString();
    tmp.close();
    if (!written || tmp.error() != QFileDevice::NoError) {
        QFile::remove(tmp.fileName());
        fail(path, written ? tmp.errorString() : write_error);
    }

    // rename() replaces an existing file in one step; QFile::rename would refuse to.
    std::error_code ec;
    std::filesystem::rename(fs_path(tmp.fileName()), fs_path(path), ec);
    if (ec) {
        QFile::remove(tmp.fileName());
        fail(path, QString::fromLocal8Bit(ec.message()));
    }
}

}  // namespace lt
