#pragma once
// The port with nobody at it, for the programs and checks that run without a window.

#include "common/ui_port.h"

namespace lt {

// A desktop with nobody at it (the command line, benchmarks): every dialog is cancelled, no
// timer fires, nothing is shown but what a subclass chooses to print.
class HeadlessUi : public UiPort {
public:
    void log_line(const QString&) override {}
    void clear_log() override {}
    QStringList ask_open_files(const QString&, const QString&, const QList<FileFilter>&) override { return {}; }
    QString ask_open_file(const QString&, const QString&, const QList<FileFilter>&) override { return {}; }
    QString ask_folder(const QString&, const QString&) override { return {}; }
    QString ask_color(const QString&, const QString&) override { return {}; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override { return std::nullopt; }
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    // Nothing waits for a later moment in a one-shot run.
    void single_shot(int, std::function<void()>) override {}
    bool open_folder(const QString&) override { return false; }
    void show_title_rows(const QStringList&, const QString&, std::optional<int>) override {}
    std::optional<int> selected_title_row() const override { return std::nullopt; }
};

}  // namespace lt
