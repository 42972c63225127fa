/*
 * Reads single form values by the record member they belong to. The member finds its row in the
 * field table, the row gives the form name and the range, and the default record supplies the
 * number for unreadable text.
 */
#include "settings/form_fields.h"

#include "common/parse.h"

namespace lt {

QString form_name(const CfgField& field) { return field.form ? QString::fromLatin1(field.form) : QString(); }

std::int64_t form_whole(const FormValues& form, WholeMember member) {
    const CfgField& f = cfg_field(member);
    // The row keeps its limits as doubles, so they are converted to compare as whole numbers.
    return clamp(form_whole_unclamped(form, member), static_cast<std::int64_t>(f.lo), static_cast<std::int64_t>(f.hi));
}

std::int64_t form_whole_unclamped(const FormValues& form, WholeMember member) {
    return safe_int(form.text(form_name(cfg_field(member))), cfg_defaults().*member);
}

double form_real(const FormValues& form, RealMember member) {
    const CfgField& f = cfg_field(member);
    return clamp(safe_float(form.text(form_name(f)), cfg_defaults().*member), f.lo, f.hi);
}

bool form_flag(const FormValues& form, WholeMember member) { return form.flag(form_name(cfg_field(member))); }

QString form_text(const FormValues& form, TextMember member) { return form.text(form_name(cfg_field(member))); }

}  // namespace lt
