#pragma once
// How each number and colour field of the form is read: its kind, the value used when its text
// cannot be read, its range, and a short hint for the field's tooltip (range, unit, meaning).
// The window shows these; composition and synchronisation read the same way.

#include "settings/cfg_fields.h"

#include <QString>

#include <optional>
#include <vector>

namespace lt {

// A number or colour row of the field table as the window reads it.
struct FieldRule {
    QString name;      // the form value
    FieldKind kind;    // Whole, Real or Colour
    double fallback;   // used for an unreadable number
    double lo, hi;
    QString hint;
};

// Every number and colour field of the main form, in record order.
const std::vector<FieldRule>& form_field_rules();
const FieldRule* form_field_rule(const QString& name);

// The value used instead of text, as shown to the user ("160", "0.35", "#FFFFFF"), when the
// text cannot be read as the field's value; nothing when it can. An empty text cannot.
std::optional<QString> unreadable_fallback(const FieldRule& rule, const QString& text);

}  // namespace lt
