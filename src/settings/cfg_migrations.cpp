#include "settings/cfg_migrations.h"

#include "common/parse.h"

#include <algorithm>

namespace lt {

namespace {

QString text_or_empty(const CfgJson& v) {
    return v.is_string() ? QString::fromStdString(v.get_ref<const std::string&>()) : QString();
}

CfgJson json_text(const QString& s) { return CfgJson(s.toStdString()); }

std::int64_t clamped_whole(const CfgJson& v, std::int64_t d, std::int64_t lo, std::int64_t hi) {
    return clamp(read_as_whole(v, d), lo, hi);
}

// Older versions had an on/off switch for the tags' stroke; a file that stored it as off means
// "no stroke", whatever width it stored beside it.
bool stored_stroke_switched_off(const CfgJson& file_obj) {
    if (!file_obj.is_object()) return false;
    const auto it = file_obj.find("bottom_stroke_on");
    return it != file_obj.end() && !read_as_on(*it);
}

// An unreadable or black fill becomes white; any other colour stays exactly as stored, not
// normalised (unlike the stroke colour in step 155).
void whiten_unusable_fill(CfgJson& held, const char* key) {
    const QString m = _norm_hex(held[key]);
    if (m.isEmpty() || _is_black(m)) held[key] = "#FFFFFF";
}

void step_152(CfgJson& held, const CfgJson&) {
    whiten_unusable_fill(held, "main_color");
    whiten_unusable_fill(held, "small_color");
    const QString layout = trim_ws(text_or_empty(held["main_layout"]));
    if (layout != QStringLiteral("竖排") && layout != QStringLiteral("横排")) held["main_layout"] = json_text(QStringLiteral("竖排"));
}

void step_155(CfgJson& held, const CfgJson& file_obj) {
    held["bottom_stroke"] = clamped_whole(held["bottom_stroke"], 2, 0, 10);
    if (stored_stroke_switched_off(file_obj)) held["bottom_stroke"] = 0;
    const QString colour = _norm_hex(held["bottom_stroke_color"]);
    held["bottom_stroke_color"] = json_text(colour.isEmpty() ? QStringLiteral("#000000") : colour);
    held["bottom_stroke_alpha"] = clamped_whole(held["bottom_stroke_alpha"], 255, 0, 255);
    held["bottom_shadow"] = read_as_on(held["bottom_shadow"]) ? 1 : 0;
    held["bottom_shadow_alpha"] = clamped_whole(held["bottom_shadow_alpha"], 120, 0, 255);
}

void step_156(CfgJson& held, const CfgJson& file_obj) {
    held["main_color_alpha"] = clamped_whole(held["main_color_alpha"], 255, 0, 255);
    // Files stored at 155 still carried the switch; step 155 never saw them.
    if (stored_stroke_switched_off(file_obj)) held["bottom_stroke"] = 0;
}

void step_157(CfgJson& held, const CfgJson&) {
    held["keep_base_png"] = read_as_whole(held["keep_base_png"], 0) != 0 ? 1 : 0;
}

// Fitting long main titles came in at 159; older files keep drawing as they did.
void step_159(CfgJson& held, const CfgJson&) { held["main_auto_shrink"] = 0; }

// The preview's safe-area guides start switched off, whatever an older file may hold there.
void step_160(CfgJson& held, const CfgJson&) { held["preview_safe_area"] = 0; }

// Video backgrounds came in at 161: their frame time starts at half a second.
void step_161(CfgJson& held, const CfgJson&) { held["preview_bg_time"] = 0.5; }

// Vertical titles in columns came in at 162: older files keep their titles in one column.
void step_162(CfgJson& held, const CfgJson&) { held["main_columns"] = json_text(QStringLiteral("不分列")); }

// The main title's spacing and the seal's colour came in at 163: older files draw as before.
void step_163(CfgJson& held, const CfgJson&) {
    held["main_spacing"] = 0;
    held["seal_color"] = "#DC2323";
}

// Titles burned into clips came in at 164: no video folder, a two-second opening with a short
// fade, the smart splice.
void step_164(CfgJson& held, const CfgJson&) {
    held["video_dir"] = "";
    held["opening_seconds"] = 2.0;
    held["fade_seconds"] = 0.4;
    held["reencode_all"] = 0;
}

struct Migration {
    std::int64_t version;  // a file stored below it runs the step and is then stored at it
    void (*step)(CfgJson& held, const CfgJson& file_obj);
};

// In ascending order of version. A new step is one row here.
constexpr Migration MIGRATIONS[] = {
    {152, &step_152}, {155, &step_155}, {156, &step_156}, {157, &step_157}, {159, &step_159}, {160, &step_160},
    {161, &step_161}, {162, &step_162}, {163, &step_163}, {164, &step_164},
};

}  // namespace

QString _norm_hex(const CfgJson& value) {
    if (!value.is_string()) return {};
    QString s = trim_ws(text_or_empty(value)).toLower();
    if (s.isEmpty()) return {};
    if (s.startsWith(u'#')) s.remove(0, 1);
    if (s.size() == 3) {
        const QChar d[6] = {s[0], s[0], s[1], s[1], s[2], s[2]};
        s = QString(d, 6);
    }
    if (s.size() != 6) return {};
    const bool hex = std::all_of(s.begin(), s.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
    if (!hex) return {};
    return u'#' + s.toUpper();
}

bool _is_black(const QString& text) {
    const QString s = trim_ws(text).toLower();
    return s == QLatin1String("#000000") || s == QLatin1String("000000") || s == QLatin1String("#000") ||
           s == QLatin1String("000") || s == QLatin1String("black");
}

void migrate_cfg(CfgJson& held, const CfgJson& file_obj, const std::function<void(const CfgJson&)>& write) {
    for (const Migration& m : MIGRATIONS) {
        if (read_as_whole(held["cfg_version"], 0) >= m.version) continue;
        m.step(held, file_obj);
        held["cfg_version"] = m.version;
        write(held);
    }
}

}  // namespace lt
