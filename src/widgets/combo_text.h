#pragma once
// Showing a text in a read-only drop-down list that need not be among its items (a stored
// value the list does not offer).

#include <QString>

class QComboBox;

namespace lt {

// Selects the item with that text, or, when there is none, shows the text itself with no
// item selected.
void set_combo_text(QComboBox* list, const QString& text);

// The text a read-only list shows: its chosen item, or the foreign text it was given.
QString shown_combo_text(const QComboBox* list);

}  // namespace lt
