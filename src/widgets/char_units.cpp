#include "widgets/char_units.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace lt {

namespace {
// A character is the width of the digit 0: the fields mostly hold numbers and colour codes, and a
// CJK font's average width counts its full-width glyphs, which would make every field half as wide
// again as its numbers need.
int avg_chars(const QWidget* w, int chars) { return chars * w->fontMetrics().horizontalAdvance(QLatin1Char('0')); }
}  // namespace

void set_width_chars(QLineEdit* entry, int chars) {
    // A line edit sizes itself for 17 'x'; whatever its hint holds beyond that is frame and margins.
    const int frame = entry->sizeHint().width() - 17 * entry->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    entry->setFixedWidth(avg_chars(entry, chars) + frame);
}

void set_width_chars(QPushButton* button, int chars) {
    const QFontMetrics fm = button->fontMetrics();
    const int text_w = fm.size(Qt::TextShowMnemonic, button->text()).width();
    QStyleOptionButton opt;
    opt.initFrom(button);
    // Measured without the text: some styles widen every labelled button to a minimum of their
    // own, which would make the narrow buttons of the grid all alike.
    const QSize content(std::max(avg_chars(button, chars), text_w), fm.height());
    const QSize size = button->style()->sizeFromContents(QStyle::CT_PushButton, &opt, content, button);
    button->setFixedWidth(size.width());
}

void set_width_chars(QComboBox* combo, int chars) {
    const QFontMetrics fm = combo->fontMetrics();
    int longest = 0;
    for (int i = 0; i < combo->count(); ++i) longest = std::max(longest, fm.horizontalAdvance(combo->itemText(i)));
    const int frame = combo->sizeHint().width() - longest;
    combo->setFixedWidth(std::max(avg_chars(combo, chars), longest) + frame);
}

void set_height_lines(QListWidget* list, int lines) {
    int row_h = 0;
    if (list->count() > 0) {
        row_h = list->sizeHintForRow(0);
    } else {
        // Rows mix Latin and CJK text; a probe row gives the height the delegate really uses.
        list->addItem(QStringLiteral("第1集.txt"));
        row_h = list->sizeHintForRow(0);
        delete list->takeItem(0);
    }
    if (row_h <= 0) row_h = list->fontMetrics().height();
    list->setFixedHeight(lines * row_h + 2 * list->frameWidth());
}

}  // namespace lt
