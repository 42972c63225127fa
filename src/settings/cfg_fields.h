#pragma once
// The one table of the record's fields, in record order. Each row says everything the program
// knows about a field apart from its record default (the member's initialiser in StickerConfig):
// its key in the settings file, the form value that shows it, how the form's text reads (kind,
// range, allowed values), the tooltip hint, whether a style carries it and whether
// synchronisation copies it back. The file's reading and writing, the form's start values and
// synchronisation, the field rules and tooltips, style membership and the composition
// parameters are all derived from it, so a new field is one row here.

#include "common/sticker_config.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_set>
#include <variant>

namespace lt {

using TextMember = QString StickerConfig::*;
using WholeMember = std::int64_t StickerConfig::*;  // whole numbers and flags
using RealMember = double StickerConfig::*;

// How the form's text of a field reads.
enum class FieldKind {
    Record,  // no form value: only the program writes it
    Path,    // a file or folder, stored trimmed
    Text,    // any text, stored as typed
    Choice,  // a drop-down's text, stored trimmed; left empty, the record keeps its value
    Colour,  // "#RRGGBB" or "#RGB", stored as typed; white when unreadable
    Flag,    // a check button, 1 on and 0 off
    Whole,   // a whole number, clamped into [lo, hi]
    Real,    // a real number, clamped into [lo, hi]
};

// Row traits beyond the defaults (in a style, synchronised).
enum FieldTrait : unsigned {
    NOT_IN_STYLE = 1u << 0,  // the work, the preview window's own state, per-run options, the version
    NOT_SYNCED = 1u << 1,    // the form shows it, but synchronisation never writes it back
    NOT_IN_HISTORY = 1u << 2,  // the list and output actions write it with the record; undo is about the look
};

struct CfgField {
    const char* key;
    std::variant<TextMember, WholeMember, RealMember> member;
    const char* form = nullptr;  // the form value (var_...) showing it; null when none
    FieldKind kind = FieldKind::Record;
    double lo = 0, hi = 0;       // Whole and Real
    // The tooltip of a number or colour field; "%1" stands for the range, "lo–hi".
    const char* hint = "";
    unsigned traits = 0;
    // Choice: the drop-down's items; the first is shown while the record holds an empty text.
    const QStringList& (*choices)() = nullptr;
    // The column of a title table whose filled cell replaces the form's value for that row
    // alone (底部左 …); null when a table cannot set the field.
    const char16_t* table_column = nullptr;

    bool in_style() const { return (traits & NOT_IN_STYLE) == 0; }
    bool synced() const { return form != nullptr && (traits & NOT_SYNCED) == 0; }
    bool in_history() const { return form != nullptr && (traits & NOT_IN_HISTORY) == 0; }
    bool is_number() const { return kind == FieldKind::Whole || kind == FieldKind::Real; }
    bool set_by_table_rows() const { return table_column != nullptr; }
};

std::span<const CfgField> cfg_fields();

// The keys of all fields, for looking keys up while a file is read.
const std::unordered_set<std::string_view>& cfg_field_keys();

// The row of a member, or of a form value (null when no row has it).
const CfgField& cfg_field(TextMember member);
const CfgField& cfg_field(WholeMember member);
const CfgField& cfg_field(RealMember member);
const CfgField* cfg_field_of_form(const QString& form_name);
// The form value of a member that the form shows.
QString form_name(TextMember member);
QString form_name(WholeMember member);
QString form_name(RealMember member);

// A fresh record: the defaults of every field.
const StickerConfig& cfg_defaults();

// Labels of the canvas-size drop-down, in order; each starts with "{w}x{h}".
const QStringList& CANVAS_PRESETS();
// The main title's directions: vertical (one character a line) first.
const QStringList& MAIN_LAYOUTS();
// How a vertical main title breaks into columns: not at all, at its spaces, as it needs to fit.
const QStringList& MAIN_COLUMN_MODES();

}  // namespace lt
