#pragma once
// Binds the form's history to the window: typing into a field is one step per field edit,
// every other change the user makes (a button, a check button, a list, a drag in the preview)
// is one step, and Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y take steps back and again in the main
// window and the preview. Typing also lets the preview follow once the text reads as a value.

#include "settings/form_history.h"

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace lt {

struct AppContext;
class FormActions;
class LiveRefresh;

class UndoBinding : public QObject {
    Q_OBJECT
public:
    // resting: true while the history rests (a batch run).
    UndoBinding(AppContext& ctx, FormActions& actions, LiveRefresh& live, std::function<bool()> resting,
                QObject* parent = nullptr);

    FormHistory& history() { return history_; }

    // The entry's typing becomes one step when the user leaves the field (or starts on
    // another), and the preview follows it.
    void watch(QLineEdit* entry, const QString& name);
    // The undo and redo keys in this window.
    void add_shortcuts(QWidget* window);

    // Before an action the user started that writes no control of its own: an edit still
    // open becomes its own step first.
    void before_change();
    // After a change the user made: what it changed becomes one step.
    void after_change(StepWrite write = StepWrite::None);

    void undo();
    void redo();

    // After a step was taken back (undone) or again, with the form and the outside state
    // already put back: the window shows what changed.
    std::function<void(const FormStep& step, bool undone)> on_taken = [](const FormStep&, bool) {};

protected:
    // Line edits keep their own undo for other keys: the history's keys go to the history.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take_effect(const FormStep& step, bool undone);

    AppContext& ctx_;
    FormActions& actions_;
    LiveRefresh& live_;
    std::function<bool()> resting_;
    FormHistory history_;
    QString typing_;  // the field being typed into, empty when none
};

// Whether the key press is one of the history's: Ctrl+Z (undo), Ctrl+Shift+Z or Ctrl+Y (redo).
bool is_undo_key(const QKeyCombination& keys);
bool is_redo_key(const QKeyCombination& keys);

}  // namespace lt
