#pragma once
// Sizes of controls in the units the window is laid out in: widths in characters (the digit 0)
// of the control's own font, heights of the list and the log in text lines. The widths cover the
// text area; the style's frame and padding come on top, and a text longer than the width is
// never cut off.

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lt {

void set_width_chars(QLineEdit* entry, int chars);
void set_width_chars(QPushButton* button, int chars);
void set_width_chars(QComboBox* combo, int chars);

// Fixes the list's height to show this many rows, its frame included.
void set_height_lines(QListWidget* list, int lines);

}  // namespace lt
