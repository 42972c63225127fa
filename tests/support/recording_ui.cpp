/*
 * Plays the user's part in tests: a dialog call records what it was given, then takes the next
 * prepared answer from the front of its own queue, so answers must be queued in the order the
 * dialogs will come. File, folder, colour and text dialogs share three parallel lists for title,
 * folder and filters; messages, questions and font lists are recorded apart. Timers wait until
 * run_timers is called.
 */
#include "support/recording_ui.h"

namespace lt::test {

void RecordingUi::message(MessageKind kind, const QString& title, const QString& text) {
    messages.push_back({kind, title, text});
    // The message is recorded first, so the callback already finds it in messages.
    if (on_message) on_message(messages.back());
}

namespace {
template <class T>
T pop_or(std::deque<T>& q) {
    if (q.empty()) return T{};
    T v = q.front();
    q.pop_front();
    return v;
}
}  // namespace

QStringList RecordingUi::ask_open_files(const QString& title, const QString& dir, const QList<FileFilter>& filters) {
    dialog_titles << title;
    dialog_dirs << dir;
    dialog_filters.push_back(filters);
    return pop_or(open_files_answers);
}

QString RecordingUi::ask_open_file(const QString& title, const QString& dir, const QList<FileFilter>& filters) {
    dialog_titles << title;
    dialog_dirs << dir;
    dialog_filters.push_back(filters);
    return pop_or(open_file_answers);
}

QString RecordingUi::ask_folder(const QString& title, const QString& dir) {
    dialog_titles << title;
    dialog_dirs << dir;
    // An empty entry keeps the filters at the same index as the title and folder of this dialog.
    dialog_filters.emplace_back();
    return pop_or(folder_answers);
}

QString RecordingUi::ask_color(const QString& title, const QString& initial) {
    color_initials << initial;
    dialog_titles << title;
    dialog_dirs << QString();
    dialog_filters.emplace_back();
    return pop_or(color_answers);
}

std::optional<QString> RecordingUi::ask_text(const QString& title, const QString& label, const QString& initial) {
    (void)label;
    dialog_titles << title;
    dialog_dirs << QString();
    dialog_filters.emplace_back();
    text_initials << initial;
    if (text_answers.empty()) return std::nullopt;
    // A queued nullopt cancels just as an empty queue does, but it is used up; a queued empty
    // string is a real answer.
    const bool cancelled = !text_answers.front().has_value();
    const QString answer = cancelled ? QString() : *text_answers.front();
    text_answers.pop_front();
    if (cancelled) return std::nullopt;
    return answer;
}

bool RecordingUi::ask_yes_no(const QString& title, const QString& text) {
    questions.push_back({MessageKind::Warning, title, text});
    return pop_or(yes_no_answers);
}

void RecordingUi::show_title_rows(const QStringList& r, const QString& label, std::optional<int> select_row) {
    rows = r;
    count_label = label;
    ++rows_shown;
    // Replacing the rows of a list box drops its selection; only a chosen row is selected again.
    selected_row = select_row;
    // selected_title_rows prefers this list to selected_row, so an old one would hide the new
    // selection.
    selected_rows.reset();
}

int RecordingUi::run_timers() {
    // The pending timers are moved out first, so a timer started by a callback joins the emptied
    // list and waits for the next call.
    auto now = std::move(timers);
    timers.clear();
    for (auto& t : now) t.fn();
    return static_cast<int>(now.size());
}

FontChoice RecordingUi::ask_font(const QString& title, const QString& sample) {
    font_asks << title + u'|' + sample;
    if (font_answers.empty()) return {FontChoice::FromFile, {}};
    FontChoice c = font_answers.front();
    font_answers.pop_front();
    return c;
}

}  // namespace lt::test
