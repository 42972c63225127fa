#include "widgets/combo_text.h"

#include <QComboBox>
#include <QPalette>

namespace lt {

void set_combo_text(QComboBox* list, const QString& text) {
    if (!list) return;
    const int i = list->findText(text);
    if (i >= 0) {
        list->setCurrentIndex(i);
        return;
    }
    // The placeholder is how Qt shows a text without selecting an item; in the button's own
    // text colour the stored value does not look disabled.
    QPalette pal = list->palette();
    pal.setColor(QPalette::PlaceholderText, pal.color(QPalette::ButtonText));
    list->setPalette(pal);
    list->setPlaceholderText(text);
    list->setCurrentIndex(-1);
}

QString shown_combo_text(const QComboBox* list) {
    return list->currentIndex() >= 0 ? list->currentText() : list->placeholderText();
}

}  // namespace lt
