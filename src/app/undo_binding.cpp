#include "app/undo_binding.h"

#include "common/app_context.h"
#include "preview/live_refresh.h"
#include "settings/cfg_fields.h"
#include "settings/form_actions.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

namespace lt {

namespace {

std::set<QString> unrecorded() {
    std::set<QString> names;
    for (const CfgField& f : cfg_fields())
        if (f.form && !f.in_history()) names.insert(QString::fromLatin1(f.form));
    return names;
}

// Far more than the hundred steps a session of trying looks needs, at a few hundred bytes each.
constexpr std::size_t kHistoryLimit = 500;

}  // namespace

bool is_undo_key(const QKeyCombination& keys) {
    return keys.key() == Qt::Key_Z && keys.keyboardModifiers() == Qt::ControlModifier;
}

bool is_redo_key(const QKeyCombination& keys) {
    const Qt::KeyboardModifiers mods = keys.keyboardModifiers();
    return (keys.key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
           (keys.key() == Qt::Key_Y && mods == Qt::ControlModifier);
}

UndoBinding::UndoBinding(AppContext& ctx, FormActions& actions, LiveRefresh& live, std::function<bool()> resting,
                         QObject* parent)
    : QObject(parent),
      ctx_(ctx),
      actions_(actions),
      live_(live),
      resting_(std::move(resting)),
      history_(ctx.form, unrecorded(), kHistoryLimit) {}

void UndoBinding::watch(QLineEdit* entry, const QString& name) {
    if (!entry) return;
    entry->installEventFilter(this);
    // textEdited comes before the binder stores the text: the snapshot still holds the field's
    // old text, so the edit of another field closes first as a step of its own.
    connect(entry, &QLineEdit::textEdited, this, [this, name](const QString& text) {
        if (typing_ != name) {
            history_.commit();
            typing_ = name;
        }
        live_.typed(name, text);
    });
    connect(entry, &QLineEdit::editingFinished, this, [this, name] {
        if (typing_ != name) return;
        history_.commit();
        typing_.clear();
    });
}

void UndoBinding::add_shortcuts(QWidget* window) {
    const QList<QKeySequence> undo_keys{QKeySequence(Qt::CTRL | Qt::Key_Z)};
    const QList<QKeySequence> redo_keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& keys : undo_keys)
        connect(new QShortcut(keys, window), &QShortcut::activated, this, &UndoBinding::undo);
    for (const QKeySequence& keys : redo_keys)
        connect(new QShortcut(keys, window), &QShortcut::activated, this, &UndoBinding::redo);
}

bool UndoBinding::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo_key = is_undo_key(key->keyCombination());
        const bool redo_key = is_redo_key(key->keyCombination());
        if (undo_key || redo_key) {
            // Not claimed as the field's own key: the window's shortcut takes it. A press that
            // reaches the field all the same goes to the history too.
            if (event->type() == QEvent::ShortcutOverride) {
                event->ignore();
            } else if (undo_key) {
                undo();
            } else {
                redo();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void UndoBinding::before_change() {
    history_.commit();
    typing_.clear();
}

void UndoBinding::after_change(StepWrite write) {
    // A field typed and then applied (a canvas size and its button) is one step that wrote.
    if (!history_.commit(write) && write == StepWrite::CanvasSize)
        history_.add_write_to_last(write, {form_name(&StickerConfig::canvas_w), form_name(&StickerConfig::canvas_h)});
    typing_.clear();
}

void UndoBinding::undo() {
    if (resting_()) return;
    typing_.clear();
    if (const auto step = history_.undo()) take_effect(*step);
}

void UndoBinding::redo() {
    if (resting_()) return;
    typing_.clear();
    if (const auto step = history_.redo()) take_effect(*step);
}

void UndoBinding::take_effect(const FormStep& step) {
    live_.cancel();
    ctx_.clear_drag_target();
    switch (step.write) {
    case StepWrite::CanvasSize:
        actions_.apply_canvas_size();  // stores the size, writes the record, refreshes
        break;
    case StepWrite::Synced:
        ctx_.refresh_preview();
        actions_.save_defaults(true);
        break;
    case StepWrite::None:
        ctx_.refresh_preview();
        break;
    }
    history_.absorb();
}

}  // namespace lt
