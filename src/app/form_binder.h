#pragma once
// Keeps the window's controls and the form values in step both ways: what the user types,
// ticks or chooses is stored at once, and a value the program writes shows at once.

#include "common/form_values.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace lt {

class FormBinder : public QObject {
    Q_OBJECT
public:
    FormBinder(FormValues& form, QObject* parent = nullptr);
    ~FormBinder() override;

    // Each shows the value's current text at once.
    void bind(QLineEdit* entry, const QString& name);
    void bind(QCheckBox* check, const QString& name);
    // A read-only list shows a text that is none of its items as is, without adding an item.
    void bind(QComboBox* combo, const QString& name);

    // The control bound to a form value, or null.
    QObject* control(const QString& name) const;

private:
    // Binding a name no row of the field table declares is a programming error.
    void declare(QObject* control, const QString& name);
    void show_value(const QString& name, const QString& value);

    FormValues& form_;
    int subscription_ = 0;
    std::map<QString, std::function<void(const QString&)>> shows_;
    std::map<QString, QPointer<QObject>> controls_;
};

}  // namespace lt
