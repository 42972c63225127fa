/*
 * Sorts settings fields into style and non-style by the in_style() of their cfg_fields() entry,
 * for keys, form names, record copies and form filling alike.
 */
#include "settings/style_fields.h"

#include "settings/cfg_fields.h"
#include "settings/form_init.h"


namespace lt {

bool is_style_field(std::string_view key) {
    for (const CfgField& f : cfg_fields())
        if (key == f.key) return f.in_style();
    // A key that names no field has nothing to carry.
    return true;
}

bool is_style_form_value(const QString& name) {
    const CfgField* f = cfg_field_of_form(name);
    // A form value tied to no settings field counts as a style value.
    return f == nullptr || f->in_style();
}

void copy_style_fields(const StickerConfig& style, StickerConfig& target) {
    for (const CfgField& f : cfg_fields()) {
        if (!f.in_style()) continue;
        // The member pointers differ in type; visit lets one generic lambda copy them all.
        std::visit([&](auto member) { target.*member = style.*member; }, f.member);
    }
}

void put_style_into_form(const StickerConfig& style, FormValues& form) {
    // The whole record is laid out in a scratch form first, so the filter below works on finished
    // texts.
    FormValues shown;
    form_from_cfg(style, shown);
    for (const auto& [name, value] : shown.all())
        if (is_style_form_value(name)) form.set_text(name, value);
}

}  // namespace lt
