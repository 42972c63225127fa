#pragma once
// The one way the program makes a drop-down list: read-only, its item list opened by a single
// click, and the mouse wheel taken only once the list has keyboard focus, so scrolling the page
// never chooses an item (and so never applies a style or a canvas size by accident).

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace lt {

QComboBox* new_dropdown(QWidget* parent, const QString& object_name, const QString& accessible_name,
                        const QStringList& items = {});

}  // namespace lt
