// Placeholders until the title files, the list, the batch run and drops land.
#include "titles/drop_paths.h"
#include "titles/title_files.h"
#include "titles/txt_list.h"

namespace lt {

// Gives the title-file, list and drop functions fixed answers: the path helpers return their
// argument, an empty value or false, and the list and drop methods return at once and change
// nothing. So titles come back empty, the list reports no selection, and drop_video_folder gets
// its path back from clean_path as it was given. The extension list is a function-local static,
// built at the first call, so the returned reference stays valid for later callers.
const QStringList& TXT_EXTS() { static const QStringList e{".txt"}; return e; }
QString path_extension(const QString&) { return {}; }
QString file_stem(const QString& p) { return p; }
QString file_name(const QString& p) { return p; }
bool has_title_ext(const QString&) { return false; }
QString clean_path(const QString& p) { return p; }
TitlePair read_title_txt(const QString&) { return {}; }
QStringList list_title_files(const QString&) { return {}; }
bool codepoint_less(const QString& a, const QString& b) { return a < b; }
// The path itself is the key, so two keys are equal exactly when the strings are, letter case
// included.
QString resolved_key(const QString& p) { return p; }

QStringList txt_display_strings(const std::vector<QString>&) { return {}; }
TitlePair TxtListActions::_get_titles_for_path(const QString&) const { return {}; }
void TxtListActions::_set_txt_dir(const QString&, bool, const QString&) {}
void TxtListActions::_add_txt_files(const QStringList&, bool) {}
void TxtListActions::_rebuild_txt_listbox(bool, const std::optional<QString>&, const QString&) {}
void TxtListActions::_refresh_txt_list(bool, const QString&) {}
std::optional<QString> TxtListActions::_selected_txt_path() const { return {}; }
void TxtListActions::_on_list_select() {}
void TxtListActions::pick_txt_files() {}
void TxtListActions::pick_txt_folder() {}
void TxtListActions::clear_txt_list() {}
void TxtListActions::_apply_auto_out_dir() {}
void TxtListActions::pick_out_dir() {}
void TxtListActions::restore_auto_output() {}
void TxtListActions::open_out_dir() {}


QStringList _split_dnd_files(const QString&) { return {}; }
void DropActions::_on_drop_generic(const QString&, DropTarget) {}
void DropActions::on_drop_paths(const QStringList&, DropTarget) {}
void DropActions::_handle_drop_txt_multi(const QStringList&) {}
void DropActions::_handle_drop_out_dir(const QString&) {}
void DropActions::_handle_drop_bg(const QString&) {}

}  // namespace lt
