#include "app/qt_ui.h"

#include "app/font_dialog.h"
#include "app/guarded.h"
#include "render/font_families.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace lt {

QString qt_filter_text(const QList<FileFilter>& filters) {
    QStringList parts;
    for (const FileFilter& f : filters) {
        QStringList patterns;
        for (const QString& p : f.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            // "*.*" means every file; as a Qt wildcard it would hide names without a dot.
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        parts << QStringLiteral("%1 (%2)").arg(f.name, patterns.join(QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral(";;"));
}

QtUi::QtUi(QWidget* window) : window_(window) {}

// Lets the window redraw and lay out while a long operation holds the event loop. Timers wait:
// a pending preview hook must not run in the middle of a batch run. User input waits too,
// except during a run, whose controls are disabled all but the stop button.
void QtUi::show_now() {
    QEventLoop::ProcessEventsFlags flags = QEventLoop::X11ExcludeTimers;
    if (!run_active_) flags |= QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);
}

namespace {
// A batch run logs hundreds of lines a second; adding and redrawing each one would make the
// window's thread, which also writes the files, the slowest part of the run. The window is
// redrawn at most once a frame, with the lines logged since and the progress; the run's end and
// every box show everything.
constexpr qint64 kRedrawIntervalMs = 16;
}  // namespace

void QtUi::set_run_active(bool on) {
    run_active_ = on;
    if (!on) append_waiting_lines();
}

void QtUi::append_waiting_lines() {
    if (waiting_lines_.isEmpty() || !log_) return;
    QTextCursor end(log_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(waiting_lines_);
    waiting_lines_.clear();
    // Every line ends in a line break, so the document's last line is empty: the view ends on
    // the line before it, which a short log on a laptop would otherwise give to that empty line.
    QScrollBar* bar = log_->verticalScrollBar();
    const bool ends_empty = log_->document()->lastBlock().text().isEmpty();
    bar->setValue(std::max(bar->minimum(), bar->maximum() - (ends_empty ? 1 : 0)));
}

void QtUi::show_soon() {
    if (redrawn_.isValid() && redrawn_.elapsed() < kRedrawIntervalMs) return;
    append_waiting_lines();
    // The bar repaints itself at once on every new value, so it only gets one per redraw.
    if (progress_ && progress_total_ > 0) {
        progress_->setRange(0, progress_total_);
        progress_->setValue(progress_done_);
        progress_->show();
    }
    show_now();
    redrawn_.start();
}

void QtUi::attach(QListWidget* list, QLabel* count_label, QPlainTextEdit* log, QProgressBar* progress) {
    list_ = list;
    count_label_ = count_label;
    log_ = log;
    progress_ = progress;
}

void QtUi::message(MessageKind kind, const QString& title, const QString& text) {
    append_waiting_lines();
    redrawn_.invalidate();
    switch (kind) {
    case MessageKind::Info: QMessageBox::information(window_, title, text); break;
    case MessageKind::Warning: QMessageBox::warning(window_, title, text); break;
    case MessageKind::Error: QMessageBox::critical(window_, title, text); break;
    }
}

bool QtUi::message_with_action(MessageKind kind, const QString& title, const QString& text, const QString& action) {
    append_waiting_lines();
    redrawn_.invalidate();
    const QMessageBox::Icon icon = kind == MessageKind::Info      ? QMessageBox::Information
                                   : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Critical;
    QMessageBox box(icon, title, text, QMessageBox::Ok, window_);
    QPushButton* extra = box.addButton(action, QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == extra;
}

void QtUi::log_line(const QString& text) {
    if (!log_) return;
    waiting_lines_ += text;
    waiting_lines_ += QLatin1Char('\n');
    if (!run_active_) append_waiting_lines();
    show_soon();
}

void QtUi::clear_log() {
    waiting_lines_.clear();
    if (log_) log_->clear();
}

void QtUi::progress(int done, int total) {
    if (!progress_) return;
    if (total <= 0) {
        append_waiting_lines();
        progress_total_ = 0;
        progress_->hide();
        progress_->reset();
        show_now();
        redrawn_.invalidate();
        return;
    }
    progress_done_ = done;
    progress_total_ = total;
    show_soon();
}

QStringList QtUi::ask_open_files(const QString& title, const QString& dir, const QList<FileFilter>& filters) {
    return QFileDialog::getOpenFileNames(window_, title, dir, qt_filter_text(filters));
}

QString QtUi::ask_open_file(const QString& title, const QString& dir, const QList<FileFilter>& filters) {
    return QFileDialog::getOpenFileName(window_, title, dir, qt_filter_text(filters));
}

QString QtUi::ask_folder(const QString& title, const QString& dir) {
    return QFileDialog::getExistingDirectory(window_, title, dir);
}

FontChoice QtUi::ask_font(const QString& title, const QString& sample) {
    FontDialog dialog(title, sample, installed_font_families(), window_);
    dialog.exec();
    return dialog.choice();
}

QString QtUi::ask_color(const QString& title, const QString& initial) {
    const QColor start = QColor::fromString(initial);
    const QColor c = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white), window_, title);
    return c.isValid() ? c.name(QColor::HexRgb).toUpper() : QString();
}

std::optional<QString> QtUi::ask_text(const QString& title, const QString& label, const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(window_, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

bool QtUi::ask_yes_no(const QString& title, const QString& text) {
    return QMessageBox::question(window_, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtUi::single_shot(int ms, std::function<void()> fn) {
    // Bound to the window: a timer still pending when the window goes never runs.
    if (window_) QTimer::singleShot(ms, window_, guarded(std::move(fn)));
}

bool QtUi::open_folder(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void QtUi::show_title_rows(const QStringList& rows, const QString& count_label, std::optional<int> select_row) {
    if (count_label_) count_label_->setText(count_label);
    if (!list_) return;
    // Rows and selections set here are the program's, not the user's: no selection handler runs.
    const QSignalBlocker block(list_);
    list_->clear();
    list_->addItems(rows);
    if (select_row && *select_row >= 0 && *select_row < list_->count()) {
        list_->clearSelection();
        list_->setCurrentRow(*select_row);
        list_->scrollToItem(list_->item(*select_row));
    }
}

void QtUi::show_title_count(const QString& count_label) {
    if (count_label_) count_label_->setText(count_label);
}

std::vector<int> QtUi::selected_title_rows() const {
    std::vector<int> rows;
    if (!list_) return rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::optional<int> QtUi::selected_title_row() const {
    if (!list_) return std::nullopt;
    std::optional<int> first;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes())
        if (!first || index.row() < *first) first = index.row();
    return first;
}

}  // namespace lt
