/*
 * Turns a zero-based column into letters without a zero digit: 27 gives "AB".
 */
#include "titles/table_cells.h"

namespace lt {

QString column_letters(int column) {
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

}  // namespace lt
