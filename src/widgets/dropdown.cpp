/*
 * Builds a drop-down owned by its parent, fills it, then installs the click and wheel event
 * filters, which are its children and live as long as it does.
 */
#include "widgets/dropdown.h"

#include "widgets/combo_click.h"
#include "widgets/combo_wheel.h"

#include <QComboBox>

namespace lt {

QComboBox* new_dropdown(QWidget* parent, const QString& object_name, const QString& accessible_name,
                        const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(object_name);
    c->setAccessibleName(accessible_name);
    c->setEditable(false);
    c->addItems(items);
    _bind_combo_click_to_post(c);
    wheel_only_with_focus(c);
    return c;
}

}  // namespace lt
