#include "settings/typed_value.h"

#include "common/parse.h"
#include "settings/form_field_rules.h"

#include <QFileInfo>

namespace lt {

bool typed_value_ready(const QString& name, const QString& text) {
    if (name == QLatin1String("var_main_font") || name == QLatin1String("var_small_font") ||
        name == QLatin1String("var_bg")) {
        const QString path = trim_ws(text);
        return path.isEmpty() || QFileInfo(path).isFile();
    }
    const FieldRule* rule = form_field_rule(name);
    if (!rule) return true;
    if (unreadable_fallback(*rule, text)) return false;
    switch (rule->kind) {
    case FieldKind::Whole: {
        const auto v = parse_whole(text);
        return v && static_cast<double>(*v) >= rule->lo && static_cast<double>(*v) <= rule->hi;
    }
    case FieldKind::Ratio: {
        const auto v = parse_real(text);
        return v && *v >= rule->lo && *v <= rule->hi;
    }
    case FieldKind::Colour:
        return true;
    }
    return true;
}

}  // namespace lt
