#include "cli/console_ui.h"

#include "cli/english_messages.h"

#include <QByteArray>

#include <unistd.h>

namespace lt::cli {

ConsoleUi::ConsoleUi(std::FILE* out, std::FILE* err, bool quiet)
    : out_(out), err_(err), quiet_(quiet), progress_on_terminal_(!quiet && isatty(fileno(err)) == 1) {}

void ConsoleUi::write_line(std::FILE* stream, const QString& text) {
    erase_progress();
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void ConsoleUi::message(MessageKind kind, const QString& title, const QString& text) {
    // The completion box repeats the summary line; errors and warnings are what a script needs.
    if (kind == MessageKind::Info) return;
    // Bilingual like the help: the Chinese as the window words it, then the English.
    write_line(err_, title + QStringLiteral("：") + text + QStringLiteral(" / ") + english_message(title, text));
}

void ConsoleUi::log_line(const QString& text) {
    if (quiet_ && !text.startsWith(QStringLiteral("[完成]")) && !text.startsWith(QStringLiteral("[停止]"))) return;
    write_line(out_, text);
}

void ConsoleUi::progress(int done, int total) {
    if (!progress_on_terminal_) return;
    if (total <= 0) {
        erase_progress();
        return;
    }
    show_progress(QStringLiteral("生成 / writing %1/%2").arg(done).arg(total));
}

void ConsoleUi::clip_progress(const ClipProgress& p) {
    if (!progress_on_terminal_) return;
    // One substitution pass: a clip named with "%1" must not take the later values.
    show_progress(QStringLiteral("成片 / clip %1/%2 %3  帧 / frames %4/%5")
                      .arg(QString::number(p.title), QString::number(p.titles), p.clip,
                           QString::number(p.frames_done), QString::number(p.frames_total)));
}

// Rewrites the one line in place; what a longer line before left beyond it is cleared.
void ConsoleUi::show_progress(const QString& text) {
    const QByteArray line = "\r" + text.toUtf8() + "\033[K";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), err_);
    std::fflush(err_);
    progress_shown_ = true;
}

void ConsoleUi::erase_progress() {
    if (!progress_shown_) return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    progress_shown_ = false;
}

}  // namespace lt::cli
