#pragma once
// The desktop as the operations see it, done with Qt: message boxes, file, folder and colour
// dialogs, one-shot timers, the log with its progress bar, the title list box and the file
// manager.

#include "common/ui_port.h"

#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace lt {

// "TXT 文件 (*.txt);;所有文件 (*)": the filter text of a Qt file dialog.
QString qt_filter_text(const QList<FileFilter>& filters);

class QtUi : public UiPort {
public:
    // window: parent of every dialog and the context of every timer.
    explicit QtUi(QWidget* window);

    // The widgets exist only once the window is built; until then the list and log calls do
    // nothing.
    void attach(QListWidget* list, QLabel* count_label, QPlainTextEdit* log, QProgressBar* progress);

    // While a batch run goes, the moments the log and the progress redraw also take the user's
    // input, so that "停止" can be pressed; the window keeps every other control disabled then.
    // Log lines of a run wait for the next redraw and go into the log together; the run's end
    // shows them all.
    void set_run_active(bool on);

    void message(MessageKind kind, const QString& title, const QString& text) override;
    bool message_with_action(MessageKind kind, const QString& title, const QString& text, const QString& action) override;
    void log_line(const QString& text) override;
    void clear_log() override;
    void progress(int done, int total) override;

    QStringList ask_open_files(const QString& title, const QString& dir, const QList<FileFilter>& filters) override;
    QString ask_open_file(const QString& title, const QString& dir, const QList<FileFilter>& filters) override;
    QString ask_folder(const QString& title, const QString& dir) override;
    QString ask_color(const QString& title, const QString& initial) override;
    FontChoice ask_font(const QString& title, const QString& sample) override;
    std::optional<QString> ask_text(const QString& title, const QString& label, const QString& initial) override;
    bool ask_yes_no(const QString& title, const QString& text) override;

    void single_shot(int ms, std::function<void()> fn) override;
    bool open_folder(const QString& path) override;

    void show_title_rows(const QStringList& rows, const QString& count_label, std::optional<int> select_row) override;
    std::optional<int> selected_title_row() const override;
    std::vector<int> selected_title_rows() const override;
    void show_title_count(const QString& count_label) override;

private:
    void show_now();
    // Puts the lines waiting for a redraw into the log and scrolls to its end.
    void append_waiting_lines();
    // Redraws now unless the window was redrawn less than a frame ago.
    void show_soon();

    QPointer<QWidget> window_;
    QPointer<QListWidget> list_;
    QPointer<QLabel> count_label_;
    QPointer<QPlainTextEdit> log_;
    QPointer<QProgressBar> progress_;
    bool run_active_ = false;
    QElapsedTimer redrawn_;  // since the last redraw during a run; invalid before any
    int progress_done_ = 0, progress_total_ = 0;  // shown at the next redraw; total 0: none
    QString waiting_lines_;  // logged during a run since the last redraw, each ending in a line break
};

}  // namespace lt
