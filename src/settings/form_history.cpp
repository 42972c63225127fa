/*
 * Keeps undo and redo as differences from a baseline snapshot of the form and the registered
 * outside states. A commit compares the present values with the baseline, stores what differs as
 * one step and moves the baseline forward. Undo and redo commit first, then move one step between
 * the two stacks and put its texts back. Applying a step renews the baseline as well, so restored
 * values are not recorded as a new change.
 */
#include "settings/form_history.h"

namespace lt {

// Members are initialised in the order of their declaration; baseline_ comes after form_, ignored_
// and outside_, which snapshot() reads.
FormHistory::FormHistory(FormValues& form, std::set<QString> ignored, std::size_t limit)
    : form_(form), ignored_(std::move(ignored)), limit_(limit), baseline_(snapshot()) {}

std::map<QString, QString> FormHistory::snapshot() const {
    std::map<QString, QString> values;
    for (const auto& [name, value] : form_.all())
        if (!ignored_.count(name)) values.emplace(name, value);
    for (const auto& [key, state] : outside_) values[key] = state.capture();
    return values;
}

void FormHistory::add_outside_state(const QString& key, std::function<QString()> capture,
                                    std::function<void(const QString&)> restore) {
    outside_[key] = {std::move(capture), std::move(restore)};
    // Without this the next commit would record the state as a change from empty text.
    baseline_[key] = outside_[key].capture();
}

bool FormHistory::commit(StepWrite write) {
    std::map<QString, QString> now = snapshot();
    FormStep step;
    step.write = write;
    // Only names present now are compared; one that is new since the baseline counts as changed
    // from empty text.
    for (const auto& [name, value] : now) {
        const auto it = baseline_.find(name);
        const QString before = it == baseline_.end() ? QString() : it->second;
        if (before != value) step.changes.emplace(name, std::make_pair(before, value));
    }
    baseline_ = std::move(now);
    if (step.changes.empty()) return false;
    undo_.push_back(std::move(step));
    // With the default limit of 200, the 201st step drops the oldest.
    if (undo_.size() > limit_) undo_.pop_front();
    redo_.clear();
    return true;
}

void FormHistory::add_write_to_last(StepWrite write, const std::set<QString>& when_changed) {
    if (undo_.empty() || write == StepWrite::None) return;
    FormStep& last = undo_.back();
    bool touched = false;
    for (const QString& name : when_changed) touched = touched || last.changes.count(name) > 0;
    if (!touched) return;
    // A synchronised write covers the canvas size too; the other way round it does not.
    if (last.write == StepWrite::None || write == StepWrite::Synced) last.write = write;
}

void FormHistory::absorb() { baseline_ = snapshot(); }

void FormHistory::apply(const FormStep& step, bool forward) {
    for (const auto& [name, texts] : step.changes) {
        const QString& text = forward ? texts.second : texts.first;
        if (const auto outside = outside_.find(name); outside != outside_.end())
            outside->second.restore(text);
        else
            form_.set_text(name, text);
    }
    baseline_ = snapshot();
}

std::optional<FormStep> FormHistory::undo() { return move_step(undo_, redo_, false); }

std::optional<FormStep> FormHistory::redo() { return move_step(redo_, undo_, true); }

std::optional<FormStep> FormHistory::move_step(std::deque<FormStep>& from, std::deque<FormStep>& to, bool forward) {
    // Before a redo, a change under way becomes a new step and clears redo_, which is from in that
    // case, so nothing is left to redo and the call returns nothing.
    commit();
    if (from.empty()) return std::nullopt;
    FormStep step = std::move(from.back());
    from.pop_back();
    apply(step, forward);
    to.push_back(step);
    return step;
}

}  // namespace lt
