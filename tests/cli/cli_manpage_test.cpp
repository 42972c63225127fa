// The manual page is the --help text in roff: sections where the help has headings, option
// names in bold, and nothing roff would read as a request or an escape.
#include "cli/cli_help.h"
#include "cli/cli_manpage.h"
#include "program_version.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lt::cli {
namespace {

// Checks the conversion of help text into a roff page in two ways. A small made-up help is
// compared with the complete expected page, which fixes sections, escapes and bold terms. The
// program's real help is then scanned line by line, and each option term found must appear in bold
// in the page made from it.
TEST(CliManpage, HelpBecomesSectionsWithBoldOptionsAndEscapes) {
    const QString help = QStringLiteral(
        "用法 / Usage: prog [options] PATH\n"
        "\n"
        "Draws titles.\n"
        ".dot and C:\\path at a line's start.\n"
        "\n"
        "  --out DIR    Output folder.\n"
        "               Created when missing.\n"
        "  -q, --quiet  Summary only.\n"
        "\n"
        "退出码 / Exit codes:\n"
        "  0  Done.\n");
    // At a line's start a dot would be a roff request, so it gets \& before it, and the backslash
    // of C:\path becomes \e. Two spaces end an option term, so "-q, --quiet" is bold and "Summary
    // only." is not.
    EXPECT_EQ(manpage_from_help(help, QStringLiteral("draw titles"), QStringLiteral("1.2.3"), QStringLiteral("2026-01-02")),
              QStringLiteral(".\\\" Made from the text of title-sticker-cli --help.\n"
                             ".TH TITLE\\-STICKER\\-CLI 1 \"2026\\-01\\-02\" \"title\\-sticker\\-cli 1.2.3\" \"澜亭字幕坊\"\n"
                             ".SH \"名称 / NAME\"\n"
                             "title\\-sticker\\-cli \\- draw titles\n"
                             ".SH \"用法 / SYNOPSIS\"\n"
                             "prog [options] PATH\n"
                             ".SH \"说明 / DESCRIPTION\"\n"
                             ".nf\n"
                             "Draws titles.\n"
                             "\\&.dot and C:\\epath at a line's start.\n"
                             ".fi\n"
                             ".SH \"选项 / OPTIONS\"\n"
                             ".nf\n"
                             "  \\fB\\-\\-out DIR\\fR    Output folder.\n"
                             "               Created when missing.\n"
                             "  \\fB\\-q, \\-\\-quiet\\fR  Summary only.\n"
                             ".fi\n"
                             ".SH \"退出码 / Exit codes\"\n"
                             ".nf\n"
                             "  0  Done.\n"
                             ".fi\n"));
}

TEST(CliManpage, EveryOptionOfTheRealHelpIsInThePage) {
    const QString page = manpage_from_help(cli_help_text(), cli_summary_text(), QStringLiteral(LT_VERSION), QStringLiteral("2026-12-16"));
    EXPECT_TRUE(page.contains(QStringLiteral("\"title\\-sticker\\-cli %1\"").arg(QStringLiteral(LT_VERSION))));
    // Takes an option line's term: two spaces, a hyphen, then up to the next two spaces or the
    // line's end. "  -q, --quiet  Summary only." gives "-q, --quiet"; deeper indented continuation
    // lines do not match.
    static const QRegularExpression option_line(QStringLiteral("^  (-[^ ].*?)(  |$)"));
    int options = 0;
    for (const QString& line : cli_help_text().split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = option_line.match(line);
        if (!m.hasMatch()) continue;
        ++options;
        QString term = m.captured(1);
        // The page escapes hyphens, so the term needs the same before the search.
        term.replace(QLatin1Char('-'), QStringLiteral("\\-"));
        EXPECT_TRUE(page.contains(QStringLiteral("\\fB") + term + QStringLiteral("\\fR"))) << line.toStdString();
    }
    // Keeps the loop from passing on no matches; adding or removing an option line in the help
    // changes this number.
    EXPECT_EQ(options, 15);
    for (const char* section : {".SH \"选项 / OPTIONS\"", ".SH \"输出 / Output\"", ".SH \"退出码 / Exit codes\"", ".SH \"示例 / Example\""})
        EXPECT_TRUE(page.contains(QString::fromUtf8(section))) << section;
}

}  // namespace
}  // namespace lt::cli
