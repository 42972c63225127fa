#pragma once
// A temporary folder that stands in for the user's home folder while a test runs, so no test
// ever touches the real settings file.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace lt::test {

class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray old_home_;
    bool had_home_ = false;
};

// Writes bytes to a file, creating parent folders; returns the path.
QString write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);

}  // namespace lt::test
