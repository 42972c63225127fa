#pragma once
// The desktop seen from a shell: log lines go to standard output, error boxes to standard
// error, progress to a line on standard error that rewrites itself when that is a terminal.
// There is nobody to answer a dialog, so every dialog is cancelled.

#include "common/headless_ui.h"

#include <cstdio>

namespace lt::cli {

class ConsoleUi : public HeadlessUi {
public:
    // quiet: of the log only the summary line "[完成] …" (or "[停止] …") is printed, and no
    // progress.
    ConsoleUi(std::FILE* out, std::FILE* err, bool quiet);

    void message(MessageKind kind, const QString& title, const QString& text) override;
    void log_line(const QString& text) override;
    void progress(int done, int total) override;
    void clip_progress(const ClipProgress& p) override;

private:
    void show_progress(const QString& text);
    void erase_progress();
    void write_line(std::FILE* stream, const QString& text);

    std::FILE* out_;
    std::FILE* err_;
    bool quiet_;
    bool progress_on_terminal_;
    bool progress_shown_ = false;
};

}  // namespace lt::cli
