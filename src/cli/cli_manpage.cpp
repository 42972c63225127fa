/*
 * Turns plain help text into roff source in one forward pass over its lines. The first line
 * becomes the usage, the lines up to the first option list or heading the description, and the
 * rest alternates between headed sections and option lists. The index i and the list block are
 * shared by the whole pass: take_until fills block and moves i, then add_block writes it out.
 */
#include "cli/cli_manpage.h"

#include <QRegularExpression>
#include <QStringList>

namespace lt::cli {

namespace {

// Text for roff: backslashes and minus signs escaped, a line that would read as a request
// protected.
QString roff_text(const QString& text) {
    QString out = text;
    // Backslashes must go first: the next replacement adds backslashes of its own, which would
    // otherwise be escaped again. "a-b" becomes "a\-b".
    out.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    out.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    return out;
}

QString roff_line(const QString& text) {
    const QString out = roff_text(text);
    // roff takes a dot or an apostrophe in the first column as the start of a request. The prefix
    // prints nothing, so ".txt" still shows as ".txt".
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\''))) return QStringLiteral("\\&") + out;
    return out;
}

// Exactly two spaces before the dash: a line indented further is a continuation, not an option.
bool is_option_line(const QString& line) { return line.startsWith(QStringLiteral("  -")); }

bool is_heading(const QString& line) {
    return !line.isEmpty() && !line.front().isSpace() && line.endsWith(QLatin1Char(':'));
}

// An option line: its names and argument in bold, the description after the gap as it stands.
QString option_line(const QString& line) {
    // The middle group is lazy and ends at the first gap of two or more spaces: "  --size WxH
    // Canvas size" splits into the indent, "--size WxH" and "  Canvas size". With no such gap the
    // whole rest is bold.
    static const QRegularExpression term(QStringLiteral("^(\\s+)(\\S.*?)(\\s{2,}.*)?$"));
    const QRegularExpressionMatch m = term.match(line);
    if (!m.hasMatch()) return roff_line(line);
    return roff_text(m.captured(1)) + QStringLiteral("\\fB") + roff_text(m.captured(2)) + QStringLiteral("\\fR") +
           roff_text(m.captured(3));
}

void add_block(QStringList& out, const QStringList& lines, bool options) {
    int first = 0, last = static_cast<int>(lines.size()) - 1;
    while (first <= last && lines[first].trimmed().isEmpty()) ++first;
    while (last >= first && lines[last].trimmed().isEmpty()) --last;
    // A block of blank lines only writes nothing, not even the .nf and .fi pair.
    if (first > last) return;
    out << QStringLiteral(".nf");
    for (int i = first; i <= last; ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty())
            out << QString();
        else
            out << (options && is_option_line(line) ? option_line(line) : roff_line(line));
    }
    out << QStringLiteral(".fi");
}

QString quoted(const QString& text) { return QLatin1Char('"') + roff_text(text) + QLatin1Char('"'); }

}  // namespace

QString manpage_from_help(const QString& help, const QString& summary, const QString& version, const QString& date) {
    QStringList lines = help.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();

    QStringList out;
    out << QStringLiteral(".\\\" Made from the text of title-sticker-cli --help.");
    // Both values go in with one arg call, so a "%2" inside the first would not be taken for a
    // place marker.
    out << QStringLiteral(".TH TITLE\\-STICKER\\-CLI 1 %1 %2 \"澜亭字幕坊\"")
               .arg(quoted(date), quoted(QStringLiteral("title-sticker-cli ") + version));
    out << QStringLiteral(".SH \"名称 / NAME\"") << QStringLiteral("title\\-sticker\\-cli \\- ") + roff_text(summary);

    qsizetype i = 0;
    if (!lines.isEmpty()) {
        QString usage = lines[0];
        const qsizetype colon = usage.indexOf(QStringLiteral(": "));
        // "Usage: prog [options]" leaves "prog [options]"; a line without ": " is used whole.
        if (colon >= 0) usage = usage.mid(colon + 2);
        out << QStringLiteral(".SH \"用法 / SYNOPSIS\"") << roff_line(usage);
        i = 1;
    }

    // Description up to the first option list, then the option list up to the first heading.
    QStringList block;
    // The line that stops the run is not consumed: i stays on it for the next step.
    auto take_until = [&](auto stop) {
        block.clear();
        while (i < lines.size() && !stop(i)) block << lines[i++];
    };
    // An option line opens a list only after a blank line, so one inside a paragraph or right
    // under a heading stays with its text.
    auto starts_options = [&](qsizetype at) {
        return is_heading(lines[at]) || (is_option_line(lines[at]) && (at == 0 || lines[at - 1].trimmed().isEmpty()));
    };
    take_until(starts_options);
    out << QStringLiteral(".SH \"说明 / DESCRIPTION\"");
    add_block(out, block, false);
    // Headed sections may come before the option list as well as after it.
    while (i < lines.size()) {
        // Each round takes at least one line, which ends the loop: a heading is consumed here, and
        // in the other branch the current line is no heading, so take_until takes it.
        if (is_heading(lines[i])) {
            const QString heading = lines[i++].chopped(1);
            take_until(starts_options);
            out << QStringLiteral(".SH ") + quoted(heading);
        } else {
            take_until([&](qsizetype at) { return is_heading(lines[at]); });
            out << QStringLiteral(".SH \"选项 / OPTIONS\"");
        }
        add_block(out, block, true);
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace lt::cli
