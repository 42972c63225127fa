/*
 * Points HOME at a temporary folder for the lifetime of a TempHome object and then restores it,
 * and writes and reads whole files for tests.
 */
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lt::test {

TempHome::TempHome() {
    // Unset and empty are told apart here, so that the destructor can unset HOME again.
    had_home_ = qEnvironmentVariableIsSet("HOME");
    old_home_ = qgetenv("HOME");
    qputenv("HOME", dir_.path().toLocal8Bit());
}

TempHome::~TempHome() {
    if (had_home_) qputenv("HOME", old_home_);
    else qunsetenv("HOME");
}

QString write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace lt::test
