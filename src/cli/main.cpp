// title-sticker-cli: the desktop program's batch run from a shell, a scheduled job or a machine
// without a display.
#include "cli/cli_run.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return lt::cli::run_cli(args, stdout, stderr);
}
