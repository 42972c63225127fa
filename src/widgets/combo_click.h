#pragma once
// Read-only drop-down lists that open their item list on a single click anywhere on them.

class QComboBox;

namespace lt {

// Adds a left-press handler beside the list's own: at the next idle moment the item list is
// opened unless it is open already.
void _bind_combo_click_to_post(QComboBox* combo);

// Opens the item list; when the style refuses, falls back to the list's own key for it
// (Alt+Down).
void _post_combo(QComboBox* combo);

}  // namespace lt
