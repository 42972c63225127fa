#include "settings/style_fields.h"

#include "settings/cfg_fields.h"
#include "settings/form_init.h"

#include <algorithm>
#include <array>

namespace lt {

namespace {

// Everything else in the record is the look. Listing what stays out rather than what goes in
// means a field added later travels with styles unless it is named here.
constexpr std::array<std::string_view, 14> NOT_IN_A_STYLE = {
    "txt_dir",          "out_dir",          "user_set_out",        "preview_bg",    "cfg_version",
    "preview_box_w",    "preview_box_h",    "preview_original",    "preview_geometry",
    "preview_safe_area", "auto_open_preview", "make_variant_copies", "keep_base_png",
    "preview_bg_time",
};

// The form values that show those fields.
const std::array<QString, 7>& form_values_not_in_a_style() {
    static const std::array<QString, 7> names = {
        QStringLiteral("var_txt_dir"), QStringLiteral("var_out_dir"),       QStringLiteral("var_bg"),
        QStringLiteral("var_variant"), QStringLiteral("var_keep_base_png"), QStringLiteral("var_auto_open"),
        QStringLiteral("var_bg_time"),
    };
    return names;
}

}  // namespace

bool is_style_field(std::string_view key) {
    return std::find(NOT_IN_A_STYLE.begin(), NOT_IN_A_STYLE.end(), key) == NOT_IN_A_STYLE.end();
}

bool is_style_form_value(const QString& name) {
    const auto& names = form_values_not_in_a_style();
    return std::find(names.begin(), names.end(), name) == names.end();
}

void copy_style_fields(const StickerConfig& style, StickerConfig& target) {
    for (const CfgField& f : cfg_fields()) {
        if (!is_style_field(f.key)) continue;
        std::visit([&](auto member) { target.*member = style.*member; }, f.member);
    }
}

void put_style_into_form(const StickerConfig& style, FormValues& form) {
    FormValues shown;
    form_from_cfg(style, shown);
    for (const auto& [name, value] : shown.all())
        if (is_style_form_value(name)) form.set_text(name, value);
}

}  // namespace lt
