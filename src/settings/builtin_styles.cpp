/*
 * Keeps each built-in look as a small edit to the default record instead of a complete record. A
 * lookup takes the mark off the name if it is there, finds the entry by its bare name and applies
 * that entry's function to a copy of cfg_defaults(), so whatever an entry leaves alone follows the
 * defaults. Names handed out for listing get the mark appended, while the table itself stores them
 * bare.
 */
#include "settings/builtin_styles.h"

#include "settings/cfg_fields.h"

#include <functional>
#include <vector>

namespace lt {

namespace {

// The look function edits a record it is given and returns nothing, so it has to be run on a
// record that already holds the defaults.
struct Builtin {
    QString name;  // without the mark
    std::function<void(StickerConfig&)> look;  // what differs from the factory look
};

// Fonts stay empty: each machine's installed Chinese faces stand in, as for the factory look.
const std::vector<Builtin>& builtins() {
    // Built once, on the first call, and const from then on; find_builtin hands out pointers into
    // this vector, which stay valid because it never grows or moves.
    static const std::vector<Builtin> all = {
        {QStringLiteral("国风竖排"),
         [](StickerConfig& c) {
             // These assignments bypass the form and its clamping, so a value must already suit
             // its row in cfg_fields(): the layout is one of the texts in MAIN_LAYOUTS(), a stroke
             // lies in 0–10, a shadow strength in 0–255.
             c.main_layout = QStringLiteral("竖排");
             c.main_color = QStringLiteral("#F6EBD2");
             c.main_stroke = 3;
             c.main_stroke_color = QStringLiteral("#3B2A1A");
             c.main_shadow_alpha = 160;
             c.main_spacing = 6;
             c.left_tag = QStringLiteral("国风");
             c.right_tag = QStringLiteral("首秒");
             c.seal_color = QStringLiteral("#B22222");
         }},
        {QStringLiteral("综艺横排"),
         [](StickerConfig& c) {
             c.main_layout = QStringLiteral("横排");
             c.main_size = 150;
             c.main_color = QStringLiteral("#FFE04A");
             c.main_stroke = 6;
             c.main_stroke_color = QStringLiteral("#1A1A1A");
             c.main_shadow_alpha = 200;
             // A fraction of the canvas height for the title's centre: on a canvas 1920 pixels
             // high, 0.3 puts it at 576.
             c.main_y_ratio = 0.3;
             c.main_spacing = 2;
             c.left_tag = QStringLiteral("综艺");
             c.right_tag = QStringLiteral("名场面");
             c.seal_text = QStringLiteral("爆笑");
             c.seal_color = QStringLiteral("#FF5A1F");
         }},
        {QStringLiteral("纪录片"),
         [](StickerConfig& c) {
             c.main_layout = QStringLiteral("横排");
             c.main_size = 110;
             c.main_color = QStringLiteral("#F2F2F2");
             c.main_stroke = 0;
             c.main_shadow_alpha = 90;
             c.main_y_ratio = 0.42;
             c.main_spacing = 24;
             c.small_color = QStringLiteral("#D9D9D9");
             c.bottom_stroke = 0;
             c.bottom_shadow_alpha = 80;
             c.left_tag = QStringLiteral("纪录");
             c.right_tag = QStringLiteral("真实影像");
             c.seal_text = QStringLiteral("记");
             c.seal_color = QStringLiteral("#7A2E2E");
         }},
        {QStringLiteral("极简"),
         [](StickerConfig& c) {
             c.main_layout = QStringLiteral("横排");
             c.main_size = 120;
             c.main_stroke = 0;
             c.main_shadow_alpha = 80;
             c.main_spacing = 8;
             c.gen_bottom = 0;  // no seal and no tags
         }},
    };
    return all;
}

const Builtin* find_builtin(const QString& name) {
    // One mark at most is removed, and the rest must match exactly: "极简（内置）" loses its last four
    // characters and finds "极简", whereas a name with the mark twice keeps one and finds nothing.
    const QString bare = name.endsWith(builtin_style_mark()) ? name.chopped(builtin_style_mark().size()) : name;
    for (const Builtin& b : builtins())
        if (b.name == bare) return &b;
    return nullptr;
}

}  // namespace

QString builtin_style_mark() { return QStringLiteral("（内置）"); }

QStringList builtin_style_names() {
    QStringList names;
    for (const Builtin& b : builtins()) names << b.name + builtin_style_mark();
    return names;
}

std::optional<StickerConfig> builtin_style(const QString& name) {
    const Builtin* b = find_builtin(name);
    if (!b) return std::nullopt;
    // A copy, since the defaults are shared and const. The result is a whole record, so fields
    // marked NOT_IN_STYLE, such as the folders, are in it too, at their default values.
    StickerConfig look = cfg_defaults();
    b->look(look);
    return look;
}

bool is_builtin_style_name(const QString& name) { return find_builtin(name) != nullptr; }

}  // namespace lt
