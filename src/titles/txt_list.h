#pragma once
// The TXT list: filling it from a folder or from chosen files, showing it with a count,
// reporting the selected entry, and the output folder that follows the title folder unless
// the user chose one.

#include "common/app_context.h"
#include "common/types.h"

#include <optional>

namespace lt {

// Row texts of the list box: the file name, or "{parent}/{name}" where names repeat.
QStringList txt_display_strings(const std::vector<QString>& items);

class TxtListActions {
public:
    explicit TxtListActions(AppContext& ctx) : ctx_(ctx) {}

    TitlePair _get_titles_for_path(const QString& path) const;

    void _set_txt_dir(const QString& folder, bool auto_select = true, const QString& select_txt = {});
    void _add_txt_files(const QStringList& paths, bool auto_select = true);
    void _rebuild_txt_listbox(bool auto_select = true, const std::optional<QString>& select_path = {},
                              const QString& select_name = {});
    void _refresh_txt_list(bool auto_select = true, const QString& select_txt = {});
    std::optional<QString> _selected_txt_path() const;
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
};

}  // namespace lt
