#include "settings/form_field_rules.h"

#include "common/parse.h"
#include "render/colour.h"

namespace lt {

namespace {

FieldRule whole(const char* name, double fallback, double lo, double hi, const char* hint) {
    return {QString::fromLatin1(name), FieldKind::Whole, fallback, lo, hi, QString::fromUtf8(hint)};
}
FieldRule ratio(const char* name, double fallback, const char* hint) {
    return {QString::fromLatin1(name), FieldKind::Ratio, fallback, 0.0, 1.0, QString::fromUtf8(hint)};
}
FieldRule real(const char* name, double fallback, double lo, double hi, const char* hint) {
    return {QString::fromLatin1(name), FieldKind::Real, fallback, lo, hi, QString::fromUtf8(hint)};
}
FieldRule colour(const char* name, const char* hint) {
    return {QString::fromLatin1(name), FieldKind::Colour, 0, 0, 0, QString::fromUtf8(hint)};
}

}  // namespace

const std::vector<FieldRule>& form_field_rules() {
    static const std::vector<FieldRule> rules{
        whole("var_w", 1080, 200, 4000, "画布宽度，像素，200–4000；回车即应用尺寸"),
        whole("var_h", 1920, 200, 8000, "画布高度，像素，200–8000；回车即应用尺寸"),
        whole("var_main_size", 160, 20, 600, "主标题字号，像素，20–600"),
        whole("var_small_size", 36, 10, 200, "副标题、底部文字和印章的字号，像素，10–200"),
        colour("var_main_color", "主标题文字颜色，#RRGGBB 或 #RGB"),
        whole("var_main_stroke", 2, 0, 10, "主标题描边宽度，像素，0–10；0=不描边"),
        colour("var_main_stroke_color", "主标题描边颜色，#RRGGBB 或 #RGB"),
        whole("var_main_color_alpha", 255, 0, 255, "主标题文字的不透明度，0–255；0=全透明，255=不透明"),
        colour("var_small_color", "副标题和底部文字的颜色，#RRGGBB 或 #RGB"),
        whole("var_bottom_stroke", 2, 0, 10, "底部条文字描边宽度，像素，0–10；0=不描边"),
        colour("var_bottom_stroke_color", "底部条描边颜色，#RRGGBB 或 #RGB"),
        whole("var_bottom_stroke_alpha", 255, 0, 255, "底部条描边的不透明度，0–255；0=全透明，255=不透明"),
        whole("var_bottom_shadow_alpha", 120, 0, 255, "底部条阴影的强度（不透明度），0–255"),
        whole("var_main_shadow_alpha", 140, 0, 255, "主标题阴影的强度（不透明度），0–255"),
        ratio("var_main_xr", 0.5, "主标题中心的横向位置，0–1，占画布宽度的比例"),
        ratio("var_main_yr", 0.35, "主标题中心的纵向位置，0–1，占画布高度的比例"),
        ratio("var_bottom_xr", 0.5, "底部条中心的横向位置，0–1，占画布宽度的比例"),
        ratio("var_bottom_yr", 0.6, "底部条中心的纵向位置，0–1，占画布高度的比例"),
        whole("var_seal_w", 70, 20, 300, "印章宽度，像素，20–300"),
        whole("var_seal_h", 88, 20, 400, "印章高度，像素，20–400"),
        whole("var_seal_r", 14, 0, 80, "印章圆角半径，像素，0–80"),
        whole("var_variant", 0, 0, 200, "每个标题写出的编号副本数，0–200；0=不复制"),
        real("var_bg_time", BG_FRAME_TIME_DEFAULT, 0, BG_FRAME_TIME_MAX, "背景是视频时显示第几秒的画面，0–86400 秒；超过视频时长按最后一帧"),
    };
    return rules;
}

const FieldRule* form_field_rule(const QString& name) {
    for (const FieldRule& r : form_field_rules())
        if (r.name == name) return &r;
    return nullptr;
}

std::optional<QString> unreadable_fallback(const FieldRule& rule, const QString& text) {
    switch (rule.kind) {
    case FieldKind::Whole:
        if (parse_whole(text)) return std::nullopt;
        return QString::number(static_cast<long long>(rule.fallback));
    case FieldKind::Ratio:
    case FieldKind::Real:
        if (parse_real(text)) return std::nullopt;
        return shortest_real_text(rule.fallback);
    case FieldKind::Colour:
        if (read_hex_rgb(text)) return std::nullopt;
        return QStringLiteral("#FFFFFF");
    }
    return std::nullopt;
}

}  // namespace lt
