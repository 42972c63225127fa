// Writes title-sticker-cli(1) at build time from the program's own --help text.
#include "cli/cli_help.h"
#include "cli/cli_manpage.h"
#include "program_version.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    // argc counts the program name, so 3 means exactly DATE and OUTPUT.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATE OUTPUT\n", argv[0]);
        return 2;
    }
    const QString page = lt::cli::manpage_from_help(lt::cli::cli_help_text(), lt::cli::cli_summary_text(),
                                                    QStringLiteral(LT_VERSION), QString::fromUtf8(argv[1]));
    QFile out(QString::fromLocal8Bit(argv[2]));
    // QFile buffers what is written, so a full disk may show only at the flush; without it the
    // build could take a cut page for a finished one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0 || !out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
