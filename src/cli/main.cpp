// title-sticker-cli: the desktop program's batch run from a shell, a scheduled job or a machine
// without a display. Runs that write finished clips go on in title-sticker-cli-video: the video
// libraries (well over a hundred with their own) would otherwise be loaded and relocated by
// every run, doubling the start-up time and memory of one title.
#include "cli/cli_main.h"
#include "common/io_errors.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

char** program_args = nullptr;

// The clip-writing program where the installation puts it, else beside this one (the build
// tree).
QString clip_program() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString installed = dir + QStringLiteral("/" LT_CLIP_PROGRAM_FROM_BINDIR "/title-sticker-cli-video");
    if (::access(QFile::encodeName(installed).constData(), X_OK) == 0) return installed;
    return dir + QStringLiteral("/title-sticker-cli-video");
}

QString hand_over() {
    const QString program = clip_program();
    std::fflush(stdout);
    std::fflush(stderr);
    ::execv(QFile::encodeName(program).constData(), program_args);
    return QStringLiteral("%1：%2").arg(program, lt::io_error_reason(errno));
}

}  // namespace

int main(int argc, char** argv) {
    program_args = argv;
    lt::cli::cli_main(argc, argv, {nullptr, hand_over});
}
