#pragma once
// What the program's operations ask of the desktop: message boxes, dialogs, timers, the log,
// the title list box and the file manager. The window implements it with Qt widgets; tests
// implement it with a recorder that answers dialogs and runs timers on demand.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace lt {

enum class MessageKind { Info, Warning, Error };

// Where the clip being written has got to during a batch run.
struct ClipProgress {
    QString clip;                 // the file being written ("第03集.mp4")
    int title = 0;                // its title, counted from 1
    int titles = 0;               // of that many in the run
    std::int64_t frames_done = 0;
    std::int64_t frames_total = 0;
};

// One filter of a file dialog: its name and its patterns separated by ';' ("*.ttf;*.ttc").
struct FileFilter {
    QString name;
    QString patterns;
};

// What the font dialog gave: a face by its family name (text: the font field's text for it),
// the wish to pick a font file instead, or nothing.
struct FontChoice {
    enum Kind { Cancelled, Face, FromFile } kind = Cancelled;
    QString text;
};

class UiPort {
public:
    virtual ~UiPort() = default;

    // Modal message box; returns when it is dismissed.
    virtual void message(MessageKind kind, const QString& title, const QString& text) = 0;
    // The same box with one more button, action, beside its OK; true when that button closed it.
    virtual bool message_with_action(MessageKind kind, const QString& title, const QString& text, const QString& action) {
        (void)action;
        message(kind, title, text);
        return false;
    }

    // Appends one line to the log and makes it visible at once, even during a long operation.
    virtual void log_line(const QString& text) = 0;
    virtual void clear_log() = 0;
    // Files done of all during a batch run; total 0 hides the progress.
    virtual void progress(int done, int total) { (void)done; (void)total; }
    // A clip being written; unless the desktop shows more, the progress counts its frames.
    virtual void clip_progress(const ClipProgress& p) {
        const auto narrow = [](std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<int>::max())); };
        progress(narrow(p.frames_done), narrow(p.frames_total));
    }

    // Dialogs; an empty answer means cancelled.
    virtual QStringList ask_open_files(const QString& title, const QString& dir, const QList<FileFilter>& filters) = 0;
    virtual QString ask_open_file(const QString& title, const QString& dir, const QList<FileFilter>& filters) = 0;
    virtual QString ask_folder(const QString& title, const QString& dir) = 0;
    // The colour dialog opened on initial ("#RRGGBB"; white when it reads as no colour); the
    // colour chosen as upper-case "#RRGGBB".
    virtual QString ask_color(const QString& title, const QString& initial) = 0;
    // One line of text, starting from initial; nothing when cancelled.
    virtual std::optional<QString> ask_text(const QString& title, const QString& label, const QString& initial) = 0;
    // The installed fonts by family name, each showing sample drawn in it, the font field's
    // current text chosen. Where no such list can be shown the answer is to pick a file.
    virtual FontChoice ask_font(const QString& title, const QString& sample, const QString& current) {
        (void)title;
        (void)sample;
        (void)current;
        return {FontChoice::FromFile, {}};
    }
    // A question with the answers yes and no; true for yes.
    virtual bool ask_yes_no(const QString& title, const QString& text) = 0;

    // One-shot timer on the window's thread.
    virtual void single_shot(int ms, std::function<void()> fn) = 0;

    // Shows a folder in the system file manager; false when that failed.
    virtual bool open_folder(const QString& path) = 0;

    // The title list box: replaces its rows and count label, selects a row (or none) and
    // scrolls it into view. A row selected here is not a user selection.
    virtual void show_title_rows(const QStringList& rows, const QString& count_label, std::optional<int> select_row) = 0;
    // New texts for the rows shown, in the same order; the selection and the view stay.
    virtual void retext_title_rows(const QStringList& rows) { (void)rows; }
    // The first selected row of the list box, if any.
    virtual std::optional<int> selected_title_row() const = 0;
    // Every selected row, in ascending order.
    virtual std::vector<int> selected_title_rows() const {
        const std::optional<int> first = selected_title_row();
        return first ? std::vector<int>{*first} : std::vector<int>{};
    }
    // Replaces the count label alone (the selection changed, the rows did not).
    virtual void show_title_count(const QString& count_label) { (void)count_label; }
};

}  // namespace lt
