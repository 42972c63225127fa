#pragma once
// Undo and redo over the form: each step is the difference between two snapshots of the form
// values, taken before and after one change the user made (a typed field, a drag, a picked
// colour, a style...). A step also remembers how the change reached the settings file, so that
// taking it back or again writes the file exactly when the change itself did.

#include "common/form_values.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace lt {

// How a change reached the settings file.
enum class StepWrite {
    None,        // not at all: it waits for the next synchronisation
    Synced,      // the whole form was synchronised and written (quick centring, a drag, a style)
    CanvasSize,  // the canvas size fields went into the record and it was written
};

struct FormStep {
    std::map<QString, std::pair<QString, QString>> changes;  // name -> (before, after)
    StepWrite write = StepWrite::None;
};

class FormHistory {
public:
    // Values never recorded: the folders, which the list and output actions own.
    FormHistory(FormValues& form, std::set<QString> ignored, std::size_t limit = 200);

    // State outside the form that the user's changes also move (the title list): captured as
    // a text beside the form values, under a key no form value uses, and put back through
    // restore when a step that changed it is taken back or again.
    void add_outside_state(const QString& key, std::function<QString()> capture,
                           std::function<void(const QString&)> restore);
    bool is_outside_state(const QString& key) const { return outside_.contains(key); }

    // Closes the change under way: what differs from the last snapshot becomes one step (none
    // when nothing differs). Any new step drops the steps that could be redone.
    // Returns whether a step was made.
    bool commit(StepWrite write = StepWrite::None);
    // A change that wrote the file but changed nothing more than the step before it (applying
    // a size just typed): when that step changed one of these values, it takes the write, so
    // taking it back writes the file too.
    void add_write_to_last(StepWrite write, const std::set<QString>& when_changed);
    // Takes the form as it stands as the new snapshot, without a step: for changes made by the
    // program that are not the user's (an undo's own consequences, a batch run).
    void absorb();

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    std::size_t undo_count() const { return undo_.size(); }
    std::size_t redo_count() const { return redo_.size(); }

    // Puts the form back as it was before the last step (after the next one to redo). A change
    // under way is committed first, so it is the one taken back. Returns the step applied,
    // nothing when there was none.
    std::optional<FormStep> undo();
    std::optional<FormStep> redo();

private:
    std::map<QString, QString> snapshot() const;
    void apply(const FormStep& step, bool forward);
    // Takes the last step of from, puts the form to its side (forward: after it), keeps it in to.
    std::optional<FormStep> move_step(std::deque<FormStep>& from, std::deque<FormStep>& to, bool forward);

    struct OutsideState {
        std::function<QString()> capture;
        std::function<void(const QString&)> restore;
    };

    FormValues& form_;
    std::set<QString> ignored_;
    std::map<QString, OutsideState> outside_;
    std::size_t limit_;
    std::map<QString, QString> baseline_;
    std::deque<FormStep> undo_;
    std::deque<FormStep> redo_;
};

}  // namespace lt
