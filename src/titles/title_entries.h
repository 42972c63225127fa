#pragma once
// The entries of the title list: a title file is one entry, a table gives one entry per row
// with a main title. The list box, the preview and a batch run all go by entries.

#include "common/form_values.h"
#include "render/compose.h"
#include "titles/title_table.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace lt {

struct TitleEntry {
    QString path;                 // the title file or the table, as listed
    std::optional<TableRow> row;  // the table's row; absent for a title file
    QStringList table_notices;    // for a row: how its table was read
};

// A title file (.txt) or a table (.csv, .xlsx): what may be picked, dropped or named on the
// command line. A folder scan still lists title files only.
bool is_title_source(const QString& path);

struct TableFailure {
    QString path;
    QString reason;
};

struct TitleEntries {
    std::vector<TitleEntry> entries;
    std::vector<TableFailure> failures;  // tables that gave no entries, in list order
    QStringList skipped;                 // table rows left out for a cell that could not be read
};

// What reading each table gave, by its path as listed: the table, or why it could not be read.
using TableReads = std::map<QString, std::variant<TitleTable, QString>>;

// The entries of the listed files, in list order. Each table is read afresh, unless reads
// already holds what reading it gave; what a read gives is added to reads, so one call after
// another with the same reads reads each table once.
TitleEntries expand_title_entries(const std::vector<QString>& files, TableReads* reads = nullptr);

// Row texts of the list box: a title file by its name, or "{parent}/{name}" where names repeat;
// a table row as "{table file name} · {row}：{main title}".
QStringList title_entry_display_strings(const std::vector<TitleEntry>& entries);

// The PNG name before the suffix: the file's stem, or the row's output name.
QString entry_output_stem(const TitleEntry& entry);

// How a refusal names the entry: the file's path, or "{path} · {row}".
QString entry_label(const TitleEntry& entry);

// How a "[提示]" line names the entry: the file's name, or "{table file name} · {row}".
QString entry_name(const TitleEntry& entry);

// "[提示] {what}：{hint}".
QString hint_line(const QString& what, const QString& hint);

// The same entry in another listing: the resolved path, with the row's number for a row.
QString entry_key(const TitleEntry& entry);

// The form's values as composition parameters, with a table row's own cells in place of the
// form's values of the fields a table may set, where the row gives them.
ComposeParams compose_params_for_entry(const FormValues& form, const TitleEntry& entry);

}  // namespace lt
