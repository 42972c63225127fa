#pragma once
// A colour field shows its colour: the "取色" button beside it carries a swatch of the colour
// the field's text reads as (white, as composition uses, when it reads as none).

class QLineEdit;
class QPushButton;

namespace lt {

// Keeps the button's swatch in step with the entry's text from now on.
void show_colour_swatch(QLineEdit* entry, QPushButton* button);

}  // namespace lt
