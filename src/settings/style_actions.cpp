/*
 * Carries out the actions of the styles row on the style files, the form and the saved defaults.
 * names_ and current_ are the state behind the drop-down: refresh_style_list reads the first from
 * the folder, empties the second when it is no longer listed, and then calls on_list_changed.
 * Saving and deleting change current_ only once the disk has been changed. Choosing reads the file
 * before it touches the form.
 */
#include "settings/style_actions.h"

#include "settings/form_sync.h"
#include "settings/style_fields.h"
#include "settings/style_store.h"

#include <QFile>
#include <QFileInfo>

namespace lt {

namespace {

const QString ERROR_TITLE = QStringLiteral("错误");
const QString NOTICE_TITLE = QStringLiteral("提示");

}  // namespace

StyleActions::StyleActions(AppContext& ctx, FormActions& form_actions, QString folder)
    : ctx_(ctx), form_actions_(form_actions), folder_(std::move(folder)) {}

void StyleActions::refresh_style_list() {
    const StyleListing listing = list_styles(folder_);
    for (const QString& path : listing.unreadable)
        if (ctx_.ui) ctx_.ui->log_line(QStringLiteral("[样式] 无法读取，已跳过：%1").arg(path));
    names_ = listing.names;
    // Without this the drop-down could go on showing a style whose file was removed or became
    // unreadable since the last reading.
    if (!names_.contains(current_)) current_.clear();
    on_list_changed();
}

void StyleActions::set_current(const QString& name) {
    current_ = name;
    on_list_changed();
}

void StyleActions::save_as_style() {
    if (!ctx_.ui) return;
    const auto typed = ctx_.ui->ask_text(QStringLiteral("存为样式"), QStringLiteral("样式名称："), current_);
    if (!typed) return;
    const QString name = clean_style_name(*typed);
    if (const QString refusal = style_name_refusal(name); !refusal.isEmpty()) {
        ctx_.ui->message(MessageKind::Error, ERROR_TITLE, refusal);
        return;
    }
    // This may be an existing file whose name is in another normal form, so the question below
    // covers it and saving replaces it instead of adding a twin.
    const QString path = style_file_for(folder_, name);
    if (QFileInfo::exists(path) &&
        !ctx_.ui->ask_yes_no(NOTICE_TITLE, QStringLiteral("样式“%1”已存在，要替换吗？").arg(name)))
        return;

    // The look as the form shows it now, parsed as "保存默认" would store it.
    StickerConfig record = ctx_.cfg;
    // Synchronised into a copy, so saving a style leaves ctx_.cfg as it was.
    sync_cfg_from_form(ctx_.form, record);
    if (!write_style_file(path, record)) {
        ctx_.ui->message(MessageKind::Error, ERROR_TITLE, QStringLiteral("样式保存失败：%1").arg(path));
        return;
    }
    ctx_.ui->log_line(QStringLiteral("[样式] 已保存：%1").arg(name));
    // Set before the refresh, which keeps it because the new file is now listed, and tells the
    // window of both changes at once.
    current_ = name;
    refresh_style_list();
}

void StyleActions::choose_style(const QString& name) {
    // A style that cannot be read is never applied as the factory look: nothing in the form
    // or the settings file changes.
    const StyleRead read = read_style(style_file_for(folder_, name));
    if (!read.style) {
        if (ctx_.ui) ctx_.ui->message(MessageKind::Error, ERROR_TITLE, style_refusal_text(name, read.reason));
        // The file may have vanished since the folder was last read. current_ stays on the earlier
        // choice if that is still listed.
        refresh_style_list();
        return;
    }
    put_style_into_form(*read.style, ctx_.form);
    ctx_.clear_drag_target();
    ctx_.refresh_preview();
    form_actions_.save_defaults(true);
    if (ctx_.ui) ctx_.ui->log_line(QStringLiteral("[样式] 已应用：%1").arg(name));
    set_current(name);
}

void StyleActions::delete_style() {
    if (!ctx_.ui) return;
    if (current_.isEmpty()) {
        ctx_.ui->message(MessageKind::Info, NOTICE_TITLE, QStringLiteral("请先在“样式：”中选择要删除的样式。"));
        return;
    }
    const QString name = current_;
    if (!ctx_.ui->ask_yes_no(NOTICE_TITLE, QStringLiteral("确定删除样式“%1”吗？").arg(name))) return;
    const QString path = style_file_for(folder_, name);
    // remove also returns false for a file that is already gone. That counts as deleted; only a
    // file still standing is an error.
    if (!QFile::remove(path) && QFileInfo::exists(path)) {
        ctx_.ui->message(MessageKind::Error, ERROR_TITLE, QStringLiteral("样式删除失败：%1").arg(path));
        return;
    }
    ctx_.ui->log_line(QStringLiteral("[样式] 已删除：%1").arg(name));
    current_.clear();
    refresh_style_list();
}

}  // namespace lt
