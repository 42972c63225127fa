/*
 * Keeps the list of title files and tables in step with the form, the stored settings and the list
 * box. The listed paths live in ctx_._title_items; entries() expands them into one entry per title
 * file or table row, caches the result and leaves out rows the user removed. Loading, adding,
 * removing and restoring first change the paths or the removed rows, then drop the cache, then
 * show the rows again with a selection and a count. The output folder is derived from the title
 * folder while cfg.user_set_out is 0, so the title folder has to be in the form before that step
 * runs.
 */
#include "titles/title_list.h"

#include "common/parse.h"
#include "settings/cfg_fields.h"
#include "settings/cfg_file.h"
#include "settings/save_cfg.h"
#include "titles/table_error.h"
#include "titles/title_files.h"
#include "titles/title_table.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <set>

namespace lt {

namespace {

const QString kTitleDir = form_name(&StickerConfig::txt_dir);
const QString kOutDir = form_name(&StickerConfig::out_dir);
const QString kUseTxtName = form_name(&StickerConfig::use_txt_filename_as_title);
const QString kAutoOpen = form_name(&StickerConfig::auto_open_preview);
const QString kAutoOutName = QStringLiteral("_贴片输出");

bool is_folder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString parent_name(const QString& path) { return file_name(parent_folder(path)); }

}  // namespace

QString title_count_label(std::size_t selected, std::size_t total) {
    return QStringLiteral("已选：%1/%2").arg(selected).arg(total);
}

// Rows and entries run in parallel, so one index serves both. With use_file_name the text comes
// from the path alone; otherwise each title file is read here. A file a.txt whose main title is
// Hello shows as "a.txt：Hello", or as "a.txt：a" with use_file_name.
QStringList title_row_texts(const std::vector<TitleEntry>& entries, bool use_file_name) {
    QStringList rows = title_entry_display_strings(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].row) continue;  // a row's text already ends in its main title
        const qsizetype row = static_cast<qsizetype>(i);
        const QString& path = entries[i].path;
        rows[row] += QStringLiteral("：") + (use_file_name ? file_stem(path) : read_title_file(path).titles.main_title);
    }
    return rows;
}

TitleListActions::TitleListActions(AppContext& ctx) : ctx_(ctx) {
    shown_use_file_name_ = ctx_.form.flag(kUseTxtName);
    // Ticked or unticked by a click, an undo or a style, the rows say what will be drawn.
    form_watch_ = ctx_.form.subscribe([this](const QString& name, const QString&) {
        // row_texts() also records the flag it used, so a notice that arrives after the rows were
        // already rebuilt with the new value ends here instead of reading the title files again.
        if (name != kUseTxtName || ctx_.form.flag(kUseTxtName) == shown_use_file_name_) return;
        shown_use_file_name_ = ctx_.form.flag(kUseTxtName);
        if (ctx_.ui && !ctx_._title_items.empty()) ctx_.ui->retext_title_rows(row_texts());
    });
}

// The subscribed callback captures this, so it must be gone before the object is.
TitleListActions::~TitleListActions() { ctx_.form.unsubscribe(form_watch_); }

QStringList TitleListActions::row_texts() const {
    // The flag is stored first and the stored value is used, so what the form watcher compares
    // against is what the rows really show.
    shown_use_file_name_ = ctx_.form.flag(kUseTxtName);
    return title_row_texts(entries(), shown_use_file_name_);
}

// The first pass counts the names, the second writes the rows, because the first of two equal
// names can't know yet that it repeats. For /a/x.txt, /b/x.txt and /b/y.txt the rows are
// "a/x.txt", "b/x.txt" and "y.txt".
QStringList title_display_strings(const std::vector<QString>& items) {
    std::map<QString, int> name_count;
    for (const QString& p : items) ++name_count[file_name(p)];
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(items.size()));
    for (const QString& p : items) {
        const QString name = file_name(p);
        rows << (name_count[name] > 1 ? parent_name(p) + QLatin1Char('/') + name : name);
    }
    return rows;
}

// Wraps the path as an entry without a row, so it takes the title-file branch. The notices are
// dropped, but the hints that titles_for_entry logs itself still appear.
TitlePair TitleListActions::_get_titles_for_path(const QString& path) const {
    return titles_for_entry({path, std::nullopt, {}}).titles;
}

// A table row already carries its titles from the time the table was read; a title file is read
// again on each call. The file-name setting replaces the main title alone, so the subtitle still
// comes from the file. The log lines are skipped when there is no ui.
EntryTitles TitleListActions::titles_for_entry(const TitleEntry& entry) const {
    if (entry.row) return {entry.row->titles, entry.table_notices};
    const QString& path = entry.path;
    const TitleRead read = read_title_file(path);
    TitlePair t = read.titles;
    const bool use_name = ctx_.form.flag(kUseTxtName);
    if (use_name) t.main_title = file_stem(path);
    if (!read.unreadable.isEmpty() && ctx_.ui)
        ctx_.ui->log_line(QStringLiteral("[提示] %1：无法读取标题文件（%2），主标题使用文件名。").arg(file_name(path), read.unreadable));
    // A first line cut for length matters only if it is drawn: with the file name as main title,
    // main_cut is ignored, while a cut subtitle is still reported.
    if (((read.main_cut && !use_name) || read.sub_cut) && ctx_.ui)
        ctx_.ui->log_line(QStringLiteral("[提示] %1：标题行超过 %2 个字符，只取前 %2 个。").arg(path).arg(TITLE_LINE_MAX_CHARS));
    return {t, read.notices};
}

// Returns a reference to the cache, whose contents are replaced at the next rebuild. A caller that
// needs the entries across a change of the list must copy them.
const std::vector<TitleEntry>& TitleListActions::entries() const {
    TableReads reads;
    return entries_reading(reads);
}

const std::vector<TitleEntry>& TitleListActions::entries_reading(TableReads& reads) const {
    // The cache is checked against the listed paths and nothing else. A change inside a table or
    // in removed_rows_ goes unnoticed, so code that causes or expects one must reset
    // entries_files_ first.
    if (!entries_files_ || *entries_files_ != ctx_._title_items) {
        entries_.clear();
        for (TitleEntry& e : expand_title_entries(ctx_._title_items, &reads).entries)
            if (listed(e)) entries_.push_back(std::move(e));
        entries_files_ = ctx_._title_items;
    }
    return entries_;
}

bool TitleListActions::listed(const TitleEntry& entry) const {
    return !entry.row || !removed_rows_.contains(entry_key(entry));
}

// Replaces the whole list with the folder's files. The folder goes into the form first because
// _apply_auto_out_dir reads it from there. The early returns all come before save_cfg, so a folder
// that yields no list isn't written to the settings by this call.
void TitleListActions::_set_title_dir(const QString& folder, bool auto_select, const QString& select_title) {
    ctx_.form.set_text(kTitleDir, folder);
    ctx_.cfg.txt_dir = folder;
    if (!is_folder(folder)) {
        ctx_.ui->message(MessageKind::Error, QStringLiteral("错误"), QStringLiteral("标题文件夹不存在。"));
        return;
    }
    QStringList files, unusable;
    try {
        files = list_title_files(folder, &unusable);
    } catch (const ListingError&) {
        return;  // an unreadable folder leaves the list and the settings as they were
    }
    for (const QString& name : unusable) ctx_.ui->log_line(unusable_name_line(name));
    // A folder that can be read but has no title files empties the list, unlike one that is
    // missing or can't be listed.
    if (files.isEmpty()) {
        ctx_._title_items.clear();
        _rebuild_title_listbox(false);
        ctx_.ui->message(MessageKind::Error, QStringLiteral("错误"), QStringLiteral("该文件夹里没有找到 .txt 文件。"));
        return;
    }
    ctx_._title_items.assign(files.begin(), files.end());
    // Zero means the output folder still follows the title folder; a folder the user chose is left
    // alone.
    if (ctx_.cfg.user_set_out == 0) _apply_auto_out_dir();
    _rebuild_title_listbox(auto_select, std::nullopt, select_title);
    save_cfg(ctx_);
    ctx_.ui->log_line(QStringLiteral("[标题] 载入文件夹：%1（%2 个）").arg(folder, QString::number(ctx_._title_items.size())));
    open_preview_if_asked();
}

namespace {

// The paths that name an existing title file or table, cleaned of the quotes and blanks a
// paste or a drop brings.
QStringList title_sources_among(const QStringList& paths) {
    // The order of the input is kept and duplicates stay in; merge_into_list drops those later.
    QStringList sources;
    for (const QString& raw : paths) {
        const QString p = clean_path(raw);
        if (!p.isEmpty() && is_title_source(p) && QFileInfo(p).isFile()) sources << p;
    }
    return sources;
}

// Where the list's order puts the files: by folder, then by name, as a folder lists its files.
void sort_as_folders_list(std::vector<QString>& items) {
    struct Keyed {
        QByteArray folder, name;
        QString path;
    };
    // The sort keys are built once per path, so the comparisons work on ready bytes. The paths are
    // copied along with them, which lets the last loop overwrite items in place.
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (const QString& p : items) keyed.push_back({name_sort_key(parent_name(p)), name_sort_key(file_name(p)), p});
    // Stable, so paths whose folder and name keys are both equal keep the order they had.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.folder != b.folder) return a.folder < b.folder;
        return a.name < b.name;
    });
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].path;
}

}  // namespace

// Adds to the list rather than replacing it. The steps depend on their order: unreadable tables
// are dropped, the old entries are counted, the sources are merged, and then the cache is rebuilt
// before the rows are shown.
void TitleListActions::_add_title_files(const QStringList& paths, bool auto_select) {
    QStringList sources = title_sources_among(paths);
    if (sources.isEmpty()) {
        ctx_.ui->message(MessageKind::Error, QStringLiteral("错误"), QStringLiteral("未选择有效的标题文件（.txt、.csv、.xlsx）。"));
        return;
    }
    // Each table is read once: the reads that check the new tables fill the list too.
    TableReads reads;
    if (!keep_readable_tables(sources, reads)) return;
    const QString first = sources.front();
    const QString first_folder = parent_folder(first);

    const std::size_t entries_before = entries_reading(reads).size();
    // The first files added to an empty list also decide the automatic output folder. The title
    // folder must be set by then, since _apply_auto_out_dir can't fall back on a list that is
    // still empty. Adding to a filled list moves the title folder below but leaves the output
    // folder where it is.
    if (ctx_._title_items.empty()) {
        ctx_.form.set_text(kTitleDir, first_folder);
        ctx_.cfg.txt_dir = first_folder;
        if (ctx_.cfg.user_set_out == 0) _apply_auto_out_dir();
    }
    merge_into_list(sources);

    ctx_.form.set_text(kTitleDir, first_folder);
    ctx_.cfg.txt_dir = first_folder;
    // Choosing a listed table again can bring removed rows back without changing the paths, which
    // the cache check would miss.
    entries_files_.reset();
    // Fills the cache from the tables already read. Otherwise show_rows would call entries(),
    // which starts with an empty TableReads.
    entries_reading(reads);
    show_rows(auto_select, first, {});
    save_cfg(ctx_);
    // Counted in entries, as the list shows them: a table adds one per row.
    const std::size_t entries_now = entries().size();
    // The counts are unsigned, so the subtraction is held at zero: 5 entries before and 4 now
    // gives +0 instead of wrapping to a huge number.
    ctx_.ui->log_line(QStringLiteral("[标题] 追加文件：+%1（共 %2 个）")
                          .arg(QString::number(entries_now - std::min(entries_before, entries_now)), QString::number(entries_now)));
    open_preview_if_asked();
}

// Changes sources in place. Expanding them fills reads, which the caller passes on when it builds
// the list.
bool TitleListActions::keep_readable_tables(QStringList& sources, TableReads& reads) {
    // A table that cannot be read is named in a box and left out; the rest still come in.
    const TitleEntries read = expand_title_entries(std::vector<QString>(sources.begin(), sources.end()), &reads);
    for (const QString& row : read.skipped) ctx_.ui->log_line(QStringLiteral("[提示] %1").arg(row));
    for (const TableFailure& failure : read.failures) {
        ctx_.ui->message(MessageKind::Error, QStringLiteral("错误"), table_error_text(failure.path, failure.reason));
        sources.removeAll(failure.path);
    }
    return !sources.isEmpty();
}

void TitleListActions::merge_into_list(const QStringList& sources) {
    // A table chosen again comes back whole.
    for (const QString& p : sources) {
        // The newline ends the path part of the key, so a path that merely begins with this one
        // doesn't match.
        const QString prefix = resolved_key(p) + QLatin1Char('\n');
        std::erase_if(removed_rows_, [&](const QString& key) { return key.startsWith(prefix); });
    }
    auto& items = ctx_._title_items;
    std::set<QString> keys;
    for (const QString& p : items) keys.insert(resolved_key(p));
    // insert() reports false for a key already present, which covers both files listed before and
    // repeats within sources. Paths are compared by resolved key but stored as given.
    for (const QString& p : sources)
        if (keys.insert(resolved_key(p)).second) items.push_back(p);
    sort_as_folders_list(items);
}

void TitleListActions::open_preview_if_asked() {
    if (ctx_.form.flag(kAutoOpen)) {
        // The lambda binds the context itself, not this, so the delayed call doesn't need these
        // actions to be alive, but it does need the context.
        ctx_.ui->single_shot(60, [&ctx = ctx_] { ctx.maybe_open_preview_and_refresh(); });
    }
}

void TitleListActions::_rebuild_title_listbox(bool auto_select, const std::optional<QString>& select_path,
                                          const QString& select_name) {
    entries_files_.reset();  // a table may have changed since it was last read
    show_rows(auto_select, select_path, select_name);
}

// A non-empty select_path takes priority, and select_name isn't tried if that path is missing from
// the list; auto_select then decides. For a table the match is its first listed row. With nothing
// chosen the label counts 0 selected; with a match among 12 entries it reads "已选：1/12".
void TitleListActions::show_rows(bool auto_select, const std::optional<QString>& select_path, const QString& select_name) {
    const std::vector<TitleEntry>& list = entries();
    const QStringList rows = row_texts();
    std::optional<int> chosen;
    if (!list.empty()) {
        if (select_path && !select_path->isEmpty()) {
            const QString want = resolved_key(*select_path);
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (resolved_key(list[i].path) == want) {
                    chosen = static_cast<int>(i);
                    break;
                }
            }
        } else if (!select_name.isEmpty()) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (file_name(list[i].path) == select_name) {
                    chosen = static_cast<int>(i);
                    break;
                }
            }
        }
        if (!chosen && auto_select) chosen = 0;
    }
    // 已选 counts what a run would write: title files and table rows.
    ctx_.ui->show_title_rows(rows, title_count_label(chosen ? 1 : 0, list.size()), chosen);
}

void TitleListActions::_refresh_title_list(bool auto_select, const QString& select_title) {
    // A list that already has files is just shown again. An empty one is filled from the folder in
    // the form, or from the stored one if the form's text is blank. A missing folder raises no
    // message here, and nothing is saved.
    if (ctx_._title_items.empty()) {
        QString folder = trim_ws(ctx_.form.text(kTitleDir));
        if (folder.isEmpty()) folder = ctx_.cfg.txt_dir;
        if (is_folder(folder)) {
            try {
                QStringList unusable;
                const QStringList files = list_title_files(folder, &unusable);
                ctx_._title_items.assign(files.begin(), files.end());
                for (const QString& name : unusable) ctx_.ui->log_line(unusable_name_line(name));
            } catch (const ListingError&) {
                // start-up goes on with an empty list
            }
        }
    }
    _rebuild_title_listbox(auto_select, std::nullopt, select_title);
}

std::optional<TitleEntry> TitleListActions::_selected_entry() const {
    const std::optional<int> row = ctx_.ui->selected_title_row();
    const std::vector<TitleEntry>& list = entries();
    // The row number comes from the list box and is checked against the current entries, which may
    // have been rebuilt with fewer rows.
    if (!row || *row < 0 || static_cast<std::size_t>(*row) >= list.size()) return std::nullopt;
    const TitleEntry& entry = list[static_cast<std::size_t>(*row)];
    if (!QFileInfo::exists(entry.path)) return std::nullopt;
    return entry;
}

std::optional<QString> TitleListActions::_selected_title_path() const {
    const std::optional<TitleEntry> entry = _selected_entry();
    if (!entry) return std::nullopt;
    return entry->path;
}

// Sorting the row numbers gives list order whatever order the list box reports. Rows outside the
// list are dropped; unlike _selected_entry, this doesn't check that the files still exist.
std::vector<TitleEntry> TitleListActions::selected_entries() const {
    const std::vector<TitleEntry>& list = entries();
    std::vector<int> rows = ctx_.ui->selected_title_rows();
    std::sort(rows.begin(), rows.end());
    std::vector<TitleEntry> chosen;
    for (int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < list.size()) chosen.push_back(list[static_cast<std::size_t>(row)]);
    return chosen;
}

void TitleListActions::show_selection_count() {
    ctx_.ui->show_title_count(title_count_label(ctx_.ui->selected_title_rows().size(), entries().size()));
}

void TitleListActions::remove_selected_entries() {
    // A copy, not a reference: the cache is rebuilt further down while the old entries are still
    // needed to find the next selection.
    const std::vector<TitleEntry> list = entries();
    std::vector<int> rows = ctx_.ui->selected_title_rows();
    std::erase_if(rows, [&](int r) { return r < 0 || static_cast<std::size_t>(r) >= list.size(); });
    if (rows.empty()) return;
    // The binary searches below rely on the rows being sorted, and the logged count on their being
    // unique.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    // A title file leaves the list; a table row is marked removed, and a table with no rows
    // left leaves the list too.
    std::set<QString> gone_files;
    for (int r : rows) {
        const TitleEntry& e = list[static_cast<std::size_t>(r)];
        if (e.row)
            removed_rows_.insert(entry_key(e));
        else
            gone_files.insert(e.path);
    }
    // Counts, per table, the listed rows that stay. Rows removed earlier aren't in the list, so a
    // table of three rows with one already removed reaches zero when the other two are selected
    // now, and its file leaves the list.
    std::map<QString, int> rows_left;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].row && !std::binary_search(rows.begin(), rows.end(), static_cast<int>(i))) ++rows_left[list[i].path];
    for (const int r : rows) {
        const TitleEntry& e = list[static_cast<std::size_t>(r)];
        if (e.row && rows_left[e.path] == 0) gone_files.insert(e.path);
    }
    auto& items = ctx_._title_items;
    std::erase_if(items, [&](const QString& p) { return gone_files.contains(p); });
    // Needed even if no file left the list, because removing some of a table's rows changes
    // removed_rows_ but not the paths.
    entries_files_.reset();

    // The entry that took the first removed one's place, or the new last one.
    std::optional<TitleEntry> next;
    // Looks forward from the first removed row, then backward. Removing rows 1 and 2 of 0 to 4
    // picks old row 3; removing 3 and 4 finds nothing ahead and picks row 2. Rows before the first
    // removed one can't be selected, so the backward loop doesn't check them.
    for (std::size_t i = static_cast<std::size_t>(rows.front()); i < list.size() && !next; ++i)
        if (!std::binary_search(rows.begin(), rows.end(), static_cast<int>(i))) next = list[i];
    for (std::size_t i = static_cast<std::size_t>(rows.front()); i-- > 0 && !next;) next = list[i];
    const std::vector<TitleEntry>& now = entries();
    std::optional<int> chosen;
    if (next) {
        // Positions have shifted in the rebuilt list, so the entry is found again by its key. If
        // it is gone, nothing is selected.
        const QString key = entry_key(*next);
        for (std::size_t i = 0; i < now.size() && !chosen; ++i)
            if (entry_key(now[i]) == key) chosen = static_cast<int>(i);
    }
    ctx_.ui->show_title_rows(row_texts(), title_count_label(chosen ? 1 : 0, now.size()), chosen);
    ctx_.ui->log_line(QStringLiteral("[标题] 已从列表移除：%1 个（共 %2 个；文件未删除）").arg(rows.size()).arg(entries().size()));
    ctx_.refresh_preview();
}

void TitleListActions::_on_list_select() {
    ctx_.refresh_preview();
    if (ctx_.form.flag(kAutoOpen)) {
        ctx_.ui->single_shot(30, [&ctx = ctx_] { ctx.maybe_open_preview_and_refresh(); });
    }
}

namespace {

// Starts in the title folder when the form names one that exists, otherwise in the home folder.
QString picker_start_folder(const FormValues& form) {
    const QString dir = trim_ws(form.text(kTitleDir));
    return is_folder(dir) ? dir : home_folder();
}

}  // namespace

// The values go through a binary stream and then base64, which makes them plain Latin-1 text. The
// order is items, removed rows, folder, and restore_list_state must read them in the same order.
QString TitleListActions::list_state() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QStringList(ctx_._title_items.begin(), ctx_._title_items.end())
        << QStringList(removed_rows_.begin(), removed_rows_.end()) << ctx_.form.text(kTitleDir);
    return QString::fromLatin1(bytes.toBase64());
}

void TitleListActions::restore_list_state(const QString& state) {
    const QByteArray bytes = QByteArray::fromBase64(state.toLatin1());
    QDataStream in(bytes);
    QStringList items, removed;
    QString folder;
    in >> items >> removed >> folder;
    // Everything is read into locals first, so a text that is cut short changes neither the list
    // nor the settings.
    if (in.status() != QDataStream::Ok) return;
    ctx_._title_items.assign(items.begin(), items.end());
    removed_rows_ = std::set<QString>(removed.begin(), removed.end());
    ctx_.form.set_text(kTitleDir, folder);
    ctx_.cfg.txt_dir = folder;
    // The rebuild drops the cache, which the restored removed rows require. The first entry
    // becomes the selection, as the state text holds none. The output folder isn't recomputed.
    _rebuild_title_listbox(true);
    save_cfg(ctx_);
    ctx_.refresh_preview();
}

void TitleListActions::pick_title_files() {
    const QStringList chosen = ctx_.ui->ask_open_files(
        QStringLiteral("选择标题文件（可多选）"), picker_start_folder(ctx_.form),
        {{QStringLiteral("标题文件（TXT、表格）"), QStringLiteral("*.txt;*.csv;*.xlsx")},
         {QStringLiteral("TXT 文件"), QStringLiteral("*.txt")},
         {QStringLiteral("表格"), QStringLiteral("*.csv;*.xlsx")},
         {QStringLiteral("所有文件"), QStringLiteral("*.*")}});
    if (chosen.isEmpty()) return;
    // The dialog's last filter lets any file through; _add_title_files keeps just the title files
    // and tables.
    _add_title_files(chosen, true);
}

void TitleListActions::pick_title_folder() {
    const QString folder = ctx_.ui->ask_folder(QStringLiteral("选择TXT文件夹"), picker_start_folder(ctx_.form));
    if (folder.isEmpty()) return;
    _set_title_dir(folder, true);
}

// Also forgets the removed rows, so a table added later comes in whole. The title folder stays
// set, and _refresh_title_list can fill the empty list from it again.
void TitleListActions::clear_title_list() {
    ctx_._title_items.clear();
    removed_rows_.clear();
    _rebuild_title_listbox(false);
    save_cfg(ctx_);
    ctx_.ui->log_line(QStringLiteral("[标题] 已清空列表。"));
}

// Uses the title folder in the form, or else the folder of the first listed file; with neither,
// the output folder stays as it was. It doesn't look at user_set_out, so callers decide whether
// the output may move.
void TitleListActions::_apply_auto_out_dir() {
    QString base = trim_ws(ctx_.form.text(kTitleDir));
    if (!is_folder(base)) {
        if (ctx_._title_items.empty()) return;
        base = parent_folder(ctx_._title_items.front());
    }
    const QString out = join_path(base, kAutoOutName);
    QDir().mkpath(out);  // a folder that cannot be created is still shown and stored
    ctx_.form.set_text(kOutDir, out);
    ctx_.cfg.out_dir = out;
}

// From here on, loading a folder or adding files leaves the output folder alone, until
// restore_auto_output sets the flag back to 0.
void TitleListActions::set_user_out_dir(const QString& folder) {
    ctx_.cfg.user_set_out = 1;
    ctx_.form.set_text(kOutDir, folder);
    ctx_.cfg.out_dir = folder;
    save_cfg(ctx_);
    ctx_.ui->log_line(QStringLiteral("[输出目录] ") + folder);
}

// The form isn't written, since the text comes from its own field; the record gets the trimmed
// version. Nothing is saved here.
void TitleListActions::out_dir_typed(const QString& typed) {
    // Kept in the record too: the next save (a folder loaded, 保存默认) writes it.
    ctx_.cfg.user_set_out = 1;
    ctx_.cfg.out_dir = trim_ws(typed);
}

void TitleListActions::pick_out_dir() {
    // The dialog opens where the output goes now, when that folder exists.
    const QString now = trim_ws(ctx_.form.text(kOutDir));
    const QString folder = ctx_.ui->ask_folder(QStringLiteral("选择输出目录"), is_folder(now) ? now : QString());
    if (folder.isEmpty()) return;
    set_user_out_dir(folder);
}

// The flag is cleared and saved even if no base folder is found, so the next folder loaded sets
// the output again.
void TitleListActions::restore_auto_output() {
    ctx_.cfg.user_set_out = 0;
    _apply_auto_out_dir();
    save_cfg(ctx_);
    ctx_.ui->log_line(QStringLiteral("[输出目录] 已恢复自动跟随标题文件夹。"));
}

void TitleListActions::open_out_dir() {
    const QString dir = trim_ws(ctx_.form.text(kOutDir));
    // A blank or missing output folder is passed over without a message.
    if (!is_folder(dir)) return;
    // Without a file manager the user still learns where the files are.
    if (!ctx_.ui->open_folder(dir))
        ctx_.ui->message(MessageKind::Info, QStringLiteral("提示"), QStringLiteral("无法打开文件管理器。输出目录：\n%1").arg(dir));
}

}  // namespace lt
