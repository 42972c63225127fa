#pragma once
// Drop-down lists take the mouse wheel only once they have keyboard focus (clicked or tabbed
// into). A wheel turned over one while scrolling the page scrolls the page, as over a label,
// instead of choosing another item.

class QComboBox;

namespace lt {

void wheel_only_with_focus(QComboBox* combo);

}  // namespace lt
