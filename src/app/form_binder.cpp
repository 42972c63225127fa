/*
 * Keeps form values and their controls in step in both directions. One subscription to the form
 * passes each change by name to the function stored in shows_, while the controls' signals write
 * user input back. Comparing before writing stops a change from circling between the two.
 */
#include "app/form_binder.h"

#include "settings/cfg_fields.h"
#include "widgets/combo_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace lt {

FormBinder::FormBinder(FormValues& form, QObject* parent) : QObject(parent), form_(form) {
    subscription_ = form_.subscribe([this](const QString& name, const QString& value) { show_value(name, value); });
}

// The subscribed callback captures this object, so it must be removed before the object goes; the
// form has to be still alive here.
FormBinder::~FormBinder() { form_.unsubscribe(subscription_); }

void FormBinder::show_value(const QString& name, const QString& value) {
    const auto it = shows_.find(name);
    // A value with no bound control is passed over.
    if (it != shows_.end()) it->second(value);
}

QObject* FormBinder::control(const QString& name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second.data();
}

void FormBinder::declare(QObject* control, const QString& name) {
    Q_ASSERT_X(cfg_field_of_form(name), "FormBinder::bind", qPrintable(QStringLiteral("no field is named ") + name));
    // Binding a name again replaces the control recorded for it.
    controls_[name] = control;
}

void FormBinder::bind(QLineEdit* entry, const QString& name) {
    declare(entry, name);
    QPointer<QLineEdit> guard(entry);
    shows_[name] = [guard](const QString& value) {
        // Rewriting an unchanged text would move the cursor of the field being typed in.
        if (guard && guard->text() != value) guard->setText(value);
    };
    connect(entry, &QLineEdit::textChanged, this, [this, name](const QString& text) {
        // When the text came from the form itself, the two are already equal and nothing is
        // written back.
        if (form_.text(name) != text) form_.set_text(name, text);
    });
    // The form's value wins at binding: whatever the control held before is overwritten.
    shows_[name](form_.text(name));
}

void FormBinder::bind(QCheckBox* check, const QString& name) {
    declare(check, name);
    QPointer<QCheckBox> guard(check);
    shows_[name] = [guard, this, name](const QString&) {
        // Reads the flag from the form instead of the passed text, so the form alone decides which
        // texts count as on.
        const bool on = form_.flag(name);
        if (guard && guard->isChecked() != on) guard->setChecked(on);
    };
    connect(check, &QCheckBox::toggled, this, [this, name](bool on) {
        if (form_.flag(name) != on) form_.set_flag(name, on);
    });
    shows_[name](form_.text(name));
}

void FormBinder::bind(QComboBox* combo, const QString& name) {
    declare(combo, name);
    QPointer<QComboBox> guard(combo);
    shows_[name] = [guard](const QString& value) {
        if (!guard || shown_combo_text(guard) == value) return;
        // Signals stay blocked while the program sets the text, so other listeners on the combo do
        // not take it for a change of choice.
        const QSignalBlocker block(guard);
        set_combo_text(guard, value);
    };
    // Only the user's choice writes the value: the program's writes arrive through show_value.
    connect(combo, &QComboBox::textActivated, this, [this, name, guard](const QString&) {
        if (guard) form_.set_text(name, shown_combo_text(guard));
    });
    shows_[name](form_.text(name));
}

}  // namespace lt
