#pragma once
// Number and colour fields explain themselves: the tooltip gives the range, unit or meaning,
// and while the text cannot be read as the field's value the field wears a red frame and its
// tooltip names the value used instead. The text itself is never corrected.

#include "settings/form_field_rules.h"

#include <functional>

#include <functional>

class QLineEdit;

namespace lt {

// The tooltip for text in a field read by rule.
QString field_tooltip(const FieldRule& rule, const QString& text);

// Keeps the entry's frame and tooltip in step with its text from now on.
void show_field_readability(QLineEdit* entry, const FieldRule& rule);

// A path field whose file cannot be loaded wears the same red frame, its tooltip saying what is
// wrong, until the path is fixed or cleared. problem: nothing for a usable or empty path.
// Returns what checks the entry again, for when the file's state is learnt later.
std::function<void()> show_load_readability(QLineEdit* entry, std::optional<QString> (*problem)(const QString&));

}  // namespace lt
