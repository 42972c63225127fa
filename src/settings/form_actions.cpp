#include "settings/form_actions.h"

#include "common/parse.h"
#include "settings/save_cfg.h"
#include "settings/form_fields.h"
#include "settings/form_sync.h"

namespace lt {

void FormActions::_sync_cfg_from_ui() { sync_cfg_from_form(ctx_.form, ctx_.cfg); }

void FormActions::save_defaults(bool silent) {
    _sync_cfg_from_ui();
    if (silent) {
        save_cfg(ctx_);
        return;
    }
    const QString error = write_cfg(ctx_);
    if (!ctx_.ui) return;
    if (!error.isEmpty()) ctx_.ui->message(MessageKind::Error, QStringLiteral("错误"), error);
    else ctx_.ui->message(MessageKind::Info, QStringLiteral("已保存"), QStringLiteral("已保存为默认配置（下次启动自动加载）。"));
}

void FormActions::_quick_center(const QString& target, const QString& axis) {
    // A failure anywhere ends the action quietly, skipping what is left of it.
    try {
        const QString a = trim_ws(axis.toLower());
        const bool x = a == QLatin1String("x") || a == QLatin1String("xy");
        const bool y = a == QLatin1String("y") || a == QLatin1String("xy");
        const QString centre = QStringLiteral("0.5000");
        if (target == QLatin1String("main")) {
            if (x) ctx_.form.set_text(form_name(&StickerConfig::main_x_ratio), centre);
            if (y) ctx_.form.set_text(form_name(&StickerConfig::main_y_ratio), centre);
        } else if (target == QLatin1String("bottom")) {
            if (x) ctx_.form.set_text(form_name(&StickerConfig::bottom_center_x_ratio), centre);
            if (y) ctx_.form.set_text(form_name(&StickerConfig::bottom_y_ratio), centre);
        }
        ctx_.refresh_preview();
        save_defaults(true);
    } catch (...) {
    }
}

void FormActions::_on_canvas_preset_selected() {
    // An unusable label ends the action quietly.
    try {
        // The size is the first word; any white space ends it, not only a blank.
        QString first;
        for (char32_t c : trim_ws(ctx_.form.text(form_name(&StickerConfig::canvas_preset))).toUcs4()) {
            if (is_ws(c)) break;
            first += QString::fromUcs4(&c, 1);
        }
        if (first.isEmpty()) return;
        const QStringList parts = first.split(QChar(u'x'));
        if (parts.size() != 2) return;
        const auto w = parse_whole(parts[0]);
        const auto h = parse_whole(parts[1]);
        if (!w || !h) return;
        ctx_.form.set_text(form_name(cfg_field(&StickerConfig::canvas_w)), QString::number(*w));
        ctx_.form.set_text(form_name(cfg_field(&StickerConfig::canvas_h)), QString::number(*h));
        apply_canvas_size();
    } catch (...) {
    }
}

void FormActions::apply_canvas_size() {
    const std::int64_t w = form_whole(ctx_.form, &StickerConfig::canvas_w);
    const std::int64_t h = form_whole(ctx_.form, &StickerConfig::canvas_h);
    // The fields show the size in force.
    ctx_.form.set_text(form_name(cfg_field(&StickerConfig::canvas_w)), QString::number(w));
    ctx_.form.set_text(form_name(cfg_field(&StickerConfig::canvas_h)), QString::number(h));
    ctx_.cfg.canvas_w = w;
    ctx_.cfg.canvas_h = h;
    // The label is stored as shown even when the typed size differs from it.
    const QString preset = trim_ws(ctx_.form.text(form_name(&StickerConfig::canvas_preset)));
    if (!preset.isEmpty()) ctx_.cfg.canvas_preset = preset;
    // Only the canvas fields reach the file here; the rest of the form waits for a synchronisation.
    save_cfg(ctx_);
    ctx_.refresh_preview();
}

void FormActions::_on_toggle_generate_parts() {
    if (!ctx_.form.flag(form_name(&StickerConfig::gen_main)) && !ctx_.form.flag(form_name(&StickerConfig::gen_bottom))) {
        if (ctx_.ui)
            ctx_.ui->message(MessageKind::Warning, QStringLiteral("提示"), QStringLiteral("至少勾选一个生成内容（主标题或底部条）。"));
        // The main title comes back whichever button was unticked last.
        ctx_.form.set_flag(form_name(&StickerConfig::gen_main), true);
    }
    ctx_.clear_drag_target();
    ctx_.refresh_preview();
}

}  // namespace lt
