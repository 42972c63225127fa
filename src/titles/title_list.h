#pragma once
// The title list: filling it from a folder or from chosen files, showing it with a count,
// reporting the selected entry, and the output folder that follows the title folder unless
// the user chose one.

#include "common/app_context.h"
#include "common/types.h"
#include "titles/title_entries.h"

#include <optional>
#include <set>
#include <vector>

namespace lt {

// Display names of the entries: the file name, or "{parent}/{name}" where names repeat.
QStringList title_display_strings(const std::vector<QString>& items);
// Row texts of the list box: a title file's display name followed by the main title it will be
// drawn with, "{name}：{main title}" (its stem when use_file_name, else its first line), so the
// list shows what the PNG shows; a table row as "{table file name} · {row}：{main title}".
QStringList title_row_texts(const std::vector<TitleEntry>& entries, bool use_file_name);
// The count label: "已选：{selected}/{total}".
QString title_count_label(std::size_t selected, std::size_t total);

// An entry's titles, with what the user should know about how they were read (each worth one
// "[提示] {file name}：{notice}" line).
struct EntryTitles {
    TitlePair titles;
    QStringList notices;
};

class TitleListActions {
public:
    // The rows follow "标题取TXT文件名" for as long as the actions live.
    explicit TitleListActions(AppContext& ctx);
    ~TitleListActions();
    TitleListActions(const TitleListActions&) = delete;
    TitleListActions& operator=(const TitleListActions&) = delete;

    TitlePair _get_titles_for_path(const QString& path) const;
    // A title file's titles as _get_titles_for_path gives them; a table row's from its cells
    // ("标题取TXT文件名" does not apply: the main-title column is the title). A row carries
    // its table's notices.
    EntryTitles titles_for_entry(const TitleEntry& entry) const;
    // The list box's entries: one per title file, one per table row. They follow _title_items,
    // reading the tables again whenever the files listed there changed.
    const std::vector<TitleEntry>& entries() const;

    void _set_title_dir(const QString& folder, bool auto_select = true, const QString& select_title = {});
    void _add_title_files(const QStringList& paths, bool auto_select = true);
    void _rebuild_title_listbox(bool auto_select = true, const std::optional<QString>& select_path = {},
                              const QString& select_name = {});
    void _refresh_title_list(bool auto_select = true, const QString& select_title = {});
    std::optional<QString> _selected_title_path() const;
    // The selected entry, when its file still exists.
    std::optional<TitleEntry> _selected_entry() const;
    // The entries of every selected row, in list order.
    std::vector<TitleEntry> selected_entries() const;
    // False for a table row the user took off the list; a run leaves it out too.
    bool listed(const TitleEntry& entry) const;
    void _on_list_select();
    // The selection changed: the count label follows.
    void show_selection_count();
    // Removes the selected entries from the list (their files stay), selects the entry that
    // took the first one's place and refreshes the preview.
    void remove_selected_entries();

    // The list as a text (the entries listed, the rows taken off, the title folder), for the
    // form's history; restore puts such a text back, shows it and writes the settings.
    QString list_state() const;
    void restore_list_state(const QString& state);

    void pick_title_files();
    void pick_title_folder();
    void clear_title_list();

    void _apply_auto_out_dir();
    void pick_out_dir();
    // A folder the user chose, by the picker or by a drop on the output field: the output
    // folder stops following the title folder.
    void set_user_out_dir(const QString& folder);
    // The user typed in the output field: the folder typed is their choice too, kept when a
    // title folder is loaded.
    void out_dir_typed(const QString& typed);
    void restore_auto_output();
    void open_out_dir();

private:
    QStringList row_texts() const;
    // entries(), reading only the tables reads does not hold yet.
    const std::vector<TitleEntry>& entries_reading(TableReads& reads) const;
    // Shows the entries as rows, selecting the entry of select_path, else the first title file
    // named select_name, else the first entry when auto_select.
    void show_rows(bool auto_select, const std::optional<QString>& select_path, const QString& select_name);
    // Drops the tables that cannot be read from sources, each named in a box, and logs their
    // skipped rows; false when nothing is left.
    bool keep_readable_tables(QStringList& sources, TableReads& reads);
    // Adds the sources not listed yet, in the list's order, and lists a table chosen again whole.
    void merge_into_list(const QStringList& sources);
    // "打开预览" follows a change of the list when the user asked for that.
    void open_preview_if_asked();

    AppContext& ctx_;
    int form_watch_ = 0;
    mutable bool shown_use_file_name_ = false;
    mutable std::vector<TitleEntry> entries_;
    mutable std::optional<std::vector<QString>> entries_files_;  // the _title_items entries_ were made from
    // entry_key of the table rows removed from the list; a table listed again brings them back.
    std::set<QString> removed_rows_;
};

}  // namespace lt
