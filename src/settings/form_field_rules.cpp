/*
 * Derives from the field table how the form's number and colour fields are read, and tells which
 * text stands in for an entry that cannot be read. The rules are built once, on first use, and
 * then kept unchanged, so a pointer returned by the lookup stays valid afterwards. The lookup is a
 * linear search by form name and gives null when no rule has that name.
 */
#include "settings/form_field_rules.h"

#include "common/parse.h"
#include "render/colour.h"

namespace lt {

namespace {

// The row holds a pointer to a record member of one of several types; visiting it reads the same
// member from the default record. Text members have no number and give 0.
double record_default(const CfgField& f) {
    return std::visit(
        [](auto member) -> double {
            using V = std::remove_cvref_t<decltype(cfg_defaults().*member)>;
            if constexpr (std::is_same_v<V, QString>) return 0;
            else return static_cast<double>(cfg_defaults().*member);
        },
        f.member);
}

QString hint_of(const CfgField& f) {
    const QString hint = QString::fromUtf8(f.hint);
    if (!f.is_number()) return hint;
    // The finished range goes into the hint's own place marker: limits of 10 and 180 put "10–180"
    // there.
    return hint.arg(QStringLiteral("%1–%2").arg(f.lo).arg(f.hi));
}

}  // namespace

const std::vector<FieldRule>& form_field_rules() {
    static const std::vector<FieldRule> rules = [] {
        std::vector<FieldRule> out;
        for (const CfgField& f : cfg_fields()) {
            if (!f.form || !(f.is_number() || f.kind == FieldKind::Colour)) continue;
            out.push_back({QString::fromLatin1(f.form), f.kind, f.is_number() ? record_default(f) : 0, f.lo, f.hi, hint_of(f)});
        }
        return out;
    }();
    return rules;
}

const FieldRule* form_field_rule(const QString& name) {
    for (const FieldRule& r : form_field_rules())
        if (r.name == name) return &r;
    return nullptr;
}

// Only readability is tested, not the range: a number outside lo and hi still gives nothing here.
std::optional<QString> unreadable_fallback(const FieldRule& rule, const QString& text) {
    switch (rule.kind) {
    case FieldKind::Whole:
        if (parse_whole(text)) return std::nullopt;
        return QString::number(static_cast<long long>(rule.fallback));
    case FieldKind::Real:
        if (parse_real(text)) return std::nullopt;
        return shortest_real_text(rule.fallback);
    case FieldKind::Colour:
        if (read_hex_rgb(text)) return std::nullopt;
        return QStringLiteral("#FFFFFF");
    default: return std::nullopt;
    }
}

}  // namespace lt
