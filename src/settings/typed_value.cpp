/*
 * Picks the test by field name: fonts and background need an existing file, the rest follow their
 * form_field_rule, and a name without a rule is always ready.
 */
#include "settings/typed_value.h"

#include "common/parse.h"
#include "render/font_families.h"
#include "settings/cfg_fields.h"
#include "settings/form_field_rules.h"

#include <QFileInfo>

namespace lt {

bool typed_value_ready(const QString& name, const QString& text) {
    if (name == form_name(&StickerConfig::main_font) || name == form_name(&StickerConfig::small_font)) {
        const QString field = trim_ws(text);
        // A face of a collection is "{path}#{index}": the file is what must be there.
        return field.isEmpty() || QFileInfo(font_field_location(field).path).isFile();
    }
    if (name == form_name(&StickerConfig::preview_bg)) {
        const QString path = trim_ws(text);
        return path.isEmpty() || QFileInfo(path).isFile();
    }
    const FieldRule* rule = form_field_rule(name);
    if (!rule) return true;
    // Comes before the switch because kinds without a range have no other test: they reach default
    // and count as ready.
    if (unreadable_fallback(*rule, text)) return false;
    switch (rule->kind) {
    case FieldKind::Whole: {
        const auto v = parse_whole(text);
        // With a lower bound of 10, "2" parses but is held back, while "220" passes if hi allows
        // it.
        return v && static_cast<double>(*v) >= rule->lo && static_cast<double>(*v) <= rule->hi;
    }
    case FieldKind::Real: {
        const auto v = parse_real(text);
        return v && *v >= rule->lo && *v <= rule->hi;
    }
    default: return true;
    }
}

}  // namespace lt
