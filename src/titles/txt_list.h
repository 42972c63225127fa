#pragma once
// The TXT list: filling it from a folder or from chosen files, showing it with a count,
// reporting the selected entry, and the output folder that follows the title folder unless
// the user chose one.

#include "common/app_context.h"
#include "common/types.h"
#include "titles/title_entries.h"

#include <optional>
#include <vector>

namespace lt {

// Row texts of the list box: the file name, or "{parent}/{name}" where names repeat.
QStringList txt_display_strings(const std::vector<QString>& items);

// An entry's titles, with what the user should know about how they were read (each worth one
// "[提示] {file name}：{notice}" line).
struct EntryTitles {
    TitlePair titles;
    QStringList notices;
};

class TxtListActions {
public:
    explicit TxtListActions(AppContext& ctx) : ctx_(ctx) {}

    TitlePair _get_titles_for_path(const QString& path) const;
    // A title file's titles as _get_titles_for_path gives them; a table row's from its cells
    // ("标题取TXT文件名" does not apply: the main-title column is the title). A row carries
    // its table's notices.
    EntryTitles titles_for_entry(const TitleEntry& entry) const;
    // The list box's entries: one per title file, one per table row. They follow _txt_items,
    // reading the tables again whenever the files listed there changed.
    const std::vector<TitleEntry>& entries() const;

    void _set_txt_dir(const QString& folder, bool auto_select = true, const QString& select_txt = {});
    void _add_txt_files(const QStringList& paths, bool auto_select = true);
    void _rebuild_txt_listbox(bool auto_select = true, const std::optional<QString>& select_path = {},
                              const QString& select_name = {});
    void _refresh_txt_list(bool auto_select = true, const QString& select_txt = {});
    std::optional<QString> _selected_txt_path() const;
    // The selected entry, when its file still exists.
    std::optional<TitleEntry> _selected_entry() const;
    void _on_list_select();

    void pick_txt_files();
    void pick_txt_folder();
    void clear_txt_list();

    void _apply_auto_out_dir();
    void pick_out_dir();
    // A folder the user chose, by the picker or by a drop on the output field: the output
    // folder stops following the title folder.
    void set_user_out_dir(const QString& folder);
    void restore_auto_output();
    void open_out_dir();

private:
    AppContext& ctx_;
    mutable std::vector<TitleEntry> entries_;
    mutable std::optional<std::vector<QString>> entries_files_;  // the _txt_items entries_ were made from
};

}  // namespace lt
