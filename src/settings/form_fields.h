#pragma once
// One form value read the way its row of the field table says: a number with the record's
// default for unreadable text and the row's range, a flag, or the text as it stands.

#include "common/form_values.h"
#include "settings/cfg_fields.h"

namespace lt {

QString form_name(const CfgField& field);

// clamp(safe_int(text, default), lo, hi).
std::int64_t form_whole(const FormValues& form, WholeMember member);
// safe_int(text, default), not clamped.
std::int64_t form_whole_unclamped(const FormValues& form, WholeMember member);
// clamp(safe_float(text, default), lo, hi).
double form_real(const FormValues& form, RealMember member);
bool form_flag(const FormValues& form, WholeMember member);
QString form_text(const FormValues& form, TextMember member);

}  // namespace lt
