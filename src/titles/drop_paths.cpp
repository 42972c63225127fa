#include "titles/drop_paths.h"

#include "common/parse.h"
#include "settings/cfg_fields.h"
#include "titles/title_entries.h"
#include "titles/title_files.h"
#include "titles/video_folder.h"

#include <QDir>
#include <QFileInfo>


namespace lt {

QStringList _split_dnd_files(const QString& text) {
    QStringList out;
    if (text.isEmpty()) return out;
    // Braces and every white-space character lie in the BMP, so UTF-16 units can be scanned
    // directly; a surrogate is never a separator.
    const QString t = trim_ws(text);
    const qsizetype n = t.size();
    auto ws_at = [&t](qsizetype i) { return is_ws(t[i].unicode()); };
    qsizetype i = 0;
    while (i < n) {
        if (t[i] == QLatin1Char('{')) {
            const qsizetype close = t.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0) {
                // An unclosed brace takes the rest of the text as one item.
                out << trim_ws(t.mid(i + 1));
                break;
            }
            out << t.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            qsizetype end = i;
            while (end < n && !ws_at(end)) ++end;
            out << t.mid(i, end - i);
            i = end;
        }
        while (i < n && ws_at(i)) ++i;
    }
    out.removeAll(QString());
    return out;
}

void DropActions::_on_drop_generic(const QString& dropped_text, DropTarget target) {
    try {
        on_drop_paths(_split_dnd_files(dropped_text), target);
    } catch (...) {
        // a drop that fails half-way keeps what it did and says nothing
    }
}

void DropActions::on_drop_paths(const QStringList& given, DropTarget target) {
    if (!accepting()) return;
    try {
        QStringList paths = given;
        paths.removeAll(QString());
        if (paths.isEmpty()) return;
        switch (target) {
        case DropTarget::OutDir: _handle_drop_out_dir(paths.front()); break;
        case DropTarget::Background: _handle_drop_bg(paths.front()); break;
        case DropTarget::VideoDir: drop_video_folder(ctx_, paths.front()); break;
        case DropTarget::List:
        case DropTarget::Window: _handle_drop_txt_multi(paths); break;
        }
    } catch (...) {
        // as above: no message, whatever was done before the failure stays
    }
}

void DropActions::_handle_drop_txt_multi(const QStringList& paths) {
    QStringList cleaned;
    for (const QString& p : paths) {
        const QString c = clean_path(p);
        if (!c.isEmpty()) cleaned << c;
    }
    if (cleaned.isEmpty()) return;
    for (const QString& p : cleaned) {
        if (QFileInfo(p).isDir()) {
            list_._set_title_dir(p, true);
            return;
        }
    }
    QStringList titles;
    for (const QString& p : cleaned) {
        if (is_title_source(p) && QFileInfo(p).isFile()) titles << p;
    }
    if (titles.isEmpty()) {
        ctx_.ui->message(MessageKind::Error, QStringLiteral("无效拖入"), QStringLiteral("请拖入标题文件夹，或 .txt、.csv、.xlsx 文件。"));
        return;
    }
    list_._add_title_files(titles, true);
}

void DropActions::_handle_drop_out_dir(const QString& path) {
    QString folder = clean_path(path);
    if (folder.isEmpty()) return;
    if (QFileInfo(folder).isFile()) folder = parent_folder(folder);
    if (!QFileInfo(folder).isDir()) {
        // mkpath also fails when something other than a folder stands at the path
        if (QFileInfo::exists(folder) || !QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
            ctx_.ui->message(MessageKind::Error, QStringLiteral("无效拖入"), QStringLiteral("输出目录无效。"));
            return;
        }
    }
    list_.set_user_out_dir(folder);
}

void DropActions::_handle_drop_bg(const QString& path) {
    const QString p = clean_path(path);
    if (p.isEmpty()) return;
    if (QFileInfo(p).isFile()) {
        ctx_.form.set_text(form_name(&StickerConfig::preview_bg), p);
        ctx_.refresh_preview();
        return;
    }
    ctx_.ui->message(MessageKind::Error, QStringLiteral("无效拖入"), QStringLiteral("请拖入背景图片文件。"));
}

}  // namespace lt
