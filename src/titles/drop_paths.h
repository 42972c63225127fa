#pragma once
// Files and folders dropped on the window: splitting a dropped-files text into paths and
// routing them by the widget that received the drop.

#include "common/app_context.h"
#include "titles/title_list.h"

namespace lt {

// Items separated by white space; an item holding white space is enclosed in braces.
QStringList _split_dnd_files(const QString& text);

enum class DropTarget { List, OutDir, Background, VideoDir, Window };

class DropActions {
public:
    DropActions(AppContext& ctx, TitleListActions& list) : ctx_(ctx), list_(list) {}

    // False during a batch run: a drop then changes nothing and opens no box.
    bool accepting() const { return !ctx_.batch_running; }

    // A drop delivered as a dropped-files text.
    void _on_drop_generic(const QString& dropped_text, DropTarget target);
    // A drop delivered as paths already split (local-file URLs).
    void on_drop_paths(const QStringList& paths, DropTarget target);

    void _handle_drop_txt_multi(const QStringList& paths);
    void _handle_drop_txt(const QString& path) { _handle_drop_txt_multi({path}); }
    void _handle_drop_out_dir(const QString& path);
    void _handle_drop_bg(const QString& path);

private:
    AppContext& ctx_;
    TitleListActions& list_;
};

}  // namespace lt
