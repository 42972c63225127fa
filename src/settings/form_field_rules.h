#pragma once
// How each number and colour field of the form is read: its kind, the value used when its text
// cannot be read, its range, and a short hint for the field's tooltip (range, unit, meaning).
// The window shows these; composition and synchronisation read the same way.

#include <QString>

#include <optional>
#include <vector>

namespace lt {

enum class FieldKind {
    Whole,   // a whole number, clamped into [lo, hi]
    Ratio,   // a real number, clamped into [0, 1]
    Real,    // a real number, clamped into [lo, hi]
    Colour,  // "#RRGGBB" or "#RGB"; white when unreadable
};

struct FieldRule {
    QString name;      // the form value
    FieldKind kind;
    double fallback;   // used for an unreadable number
    double lo, hi;
    QString hint;
};

// The frame of a video background: seconds from its start, up to a day; the video's own length
// limits it further where the frame is read.
inline constexpr double BG_FRAME_TIME_DEFAULT = 0.5;
inline constexpr double BG_FRAME_TIME_MAX = 86400.0;

// Every number and colour field of the main form.
const std::vector<FieldRule>& form_field_rules();
const FieldRule* form_field_rule(const QString& name);

// The value used instead of text, as shown to the user ("160", "0.35", "#FFFFFF"), when the
// text cannot be read as the field's value; nothing when it can. An empty text cannot.
std::optional<QString> unreadable_fallback(const FieldRule& rule, const QString& text);

}  // namespace lt
