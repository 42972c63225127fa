/*
 * Keeps the form's values as texts under their names and passes each one set on to the listeners.
 */
#include "common/form_values.h"

#include "common/parse.h"

#include <algorithm>

namespace lt {

QString FormValues::text(const QString& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? QString() : it->second;
}

// A name never set reads as empty text, so its flag is off.
bool FormValues::flag(const QString& name) const { return safe_int(text(name), 0) != 0; }

void FormValues::set_text(const QString& name, const QString& value) {
    values_[name] = value;
    // Copy first: a listener may subscribe or unsubscribe while being told.
    const auto listeners = listeners_;
    // Working from the copy, a listener removed during this round is still called in it, and one
    // added waits for the next value.
    for (const auto& [id, fn] : listeners) fn(name, value);
}

void FormValues::set_flag(const QString& name, bool on) { set_text(name, on ? QStringLiteral("1") : QStringLiteral("0")); }

int FormValues::subscribe(Listener listener) {
    listeners_.emplace_back(next_id_, std::move(listener));
    return next_id_++;
}

void FormValues::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace lt
