#pragma once
// A UiPort for tests: records what would be shown, answers dialogs from queues, and keeps
// timers pending until the test runs them.

#include "common/ui_port.h"

#include <deque>
#include <vector>

namespace lt::test {

struct ShownMessage {
    MessageKind kind;
    QString title;
    QString text;
    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

struct PendingTimer {
    int ms;
    std::function<void()> fn;
};

class RecordingUi : public UiPort {
public:
    void message(MessageKind kind, const QString& title, const QString& text) override;
    void log_line(const QString& text) override {
        log.push_back(text);
        if (on_log) on_log(text);
    }
    void clear_log() override { log.clear(); ++log_clears; }
    void progress(int done, int total) override { progress_calls.emplace_back(done, total); }

    QStringList ask_open_files(const QString& title, const QString& dir, const QList<FileFilter>& filters) override;
    QString ask_open_file(const QString& title, const QString& dir, const QList<FileFilter>& filters) override;
    QString ask_folder(const QString& title, const QString& dir) override;
    QString ask_color(const QString& title, const QString& initial) override;
    std::optional<QString> ask_text(const QString& title, const QString& label, const QString& initial) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    FontChoice ask_font(const QString& title, const QString& sample) override;

    void single_shot(int ms, std::function<void()> fn) override { timers.push_back({ms, std::move(fn)}); }
    bool open_folder(const QString& path) override {
        opened_folders.push_back(path);
        return file_manager_works;
    }

    void show_title_rows(const QStringList& rows, const QString& count_label, std::optional<int> select_row) override;
    std::optional<int> selected_title_row() const override { return selected_row; }
    std::vector<int> selected_title_rows() const override {
        if (selected_rows) return *selected_rows;
        return selected_row ? std::vector<int>{*selected_row} : std::vector<int>{};
    }
    void show_title_count(const QString& label) override { count_label = label; }
    bool message_with_action(MessageKind kind, const QString& title, const QString& text, const QString& action) override {
        message_actions.push_back(action);
        message(kind, title, text);
        if (action_answers.empty()) return false;
        const bool pressed = action_answers.front();
        action_answers.pop_front();
        return pressed;
    }

    // Runs the timers pending now (not those they start); returns how many ran.
    int run_timers();

    // Recorded
    std::vector<ShownMessage> messages;
    QStringList log;
    int log_clears = 0;
    std::vector<std::pair<int, int>> progress_calls;
    std::vector<PendingTimer> timers;
    QStringList opened_folders;
    bool file_manager_works = true;  // what open_folder answers
    QStringList rows;
    QString count_label;
    std::optional<int> selected_row;
    // Several selected rows, as the user may select them; cleared when rows are shown.
    std::optional<std::vector<int>> selected_rows;
    QStringList message_actions;       // the extra button of every box that had one
    std::deque<bool> action_answers;   // whether the extra button was pressed; empty: OK
    int rows_shown = 0;
    QStringList dialog_titles;       // every dialog asked, in order
    QStringList dialog_dirs;         // its initial folder
    std::vector<QList<FileFilter>> dialog_filters;

    // Answers; an empty queue answers "cancelled".
    std::deque<QStringList> open_files_answers;
    std::deque<QString> open_file_answers;
    std::deque<QString> folder_answers;
    std::deque<QString> color_answers;
    std::deque<std::optional<QString>> text_answers;
    std::deque<bool> yes_no_answers;  // an empty queue answers no
    std::deque<FontChoice> font_answers;  // an empty queue goes on to the font file dialog
    QStringList font_asks;                // title and sample of every font list shown
    std::vector<ShownMessage> questions;  // every yes/no question asked (kind Warning)
    QStringList text_initials;
    QStringList color_initials;           // the colour every colour dialog opened on            // the initial text of every line of text asked
    // Called when a message box is shown, as if the user acted before dismissing it.
    std::function<void(const ShownMessage&)> on_message;
    // Called after each log line, as if the user acted while it showed.
    std::function<void(const QString&)> on_log;
};

}  // namespace lt::test
