/*
 * Expands listed paths into entries, one per title file and one per table row, and derives from an
 * entry its display text, output stem, labels, key and composition parameters. Whether the entry
 * holds a row decides the form of each: without one the path speaks alone, with one the row's
 * number or cells come in. Tables are read only during expansion; the later steps work from the
 * row stored in the entry.
 */
#include "titles/title_entries.h"

#include "settings/compose_from_form.h"
#include "settings/form_fields.h"
#include "titles/table_error.h"
#include "titles/title_files.h"
#include "titles/title_list.h"

namespace lt {

namespace {

const QString kRowMark = QStringLiteral(" · ");

std::variant<TitleTable, QString> read_table(const QString& path) {
    try {
        return read_title_table(path);
    } catch (const TableError& e) {
        return e.reason_text;
    }
}

}  // namespace

bool is_title_source(const QString& path) { return has_title_ext(path) || is_table_path(path); }

TitleEntries expand_title_entries(const std::vector<QString>& files, TableReads* reads) {
    TitleEntries out;
    TableReads own;
    TableReads& known = reads ? *reads : own;
    for (const QString& path : files) {
        if (!is_table_path(path)) {
            out.entries.push_back({path, std::nullopt, {}});
            continue;
        }
        auto found = known.find(path);
        // A failed read is stored too, as its reason, so a table listed twice is read once yet
        // reported as a failure both times.
        if (found == known.end()) found = known.emplace(path, read_table(path)).first;
        if (const QString* reason = std::get_if<QString>(&found->second)) {
            out.failures.push_back({path, *reason});
            continue;
        }
        const TitleTable& table = std::get<TitleTable>(found->second);
        for (const TableRow& row : table.rows) out.entries.push_back({path, row, table.notices});
        out.skipped << table.skipped;
    }
    return out;
}

QStringList title_entry_display_strings(const std::vector<TitleEntry>& entries) {
    std::vector<QString> files;
    for (const TitleEntry& e : entries)
        if (!e.row) files.push_back(e.path);
    const QStringList file_rows = title_display_strings(files);
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(entries.size()));
    // Relies on file_rows holding one text per title file in entry order, so it advances only on
    // entries without a row: for file, table row, file it takes texts 0 and 1.
    qsizetype next_file = 0;
    for (const TitleEntry& e : entries) {
        if (e.row)
            rows << QStringLiteral("%1%2%3：%4").arg(file_name(e.path), kRowMark, QString::number(e.row->number), e.row->titles.main_title);
        else
            rows << file_rows[next_file++];
    }
    return rows;
}

QString entry_output_stem(const TitleEntry& entry) { return entry.row ? entry.row->output_stem : file_stem(entry.path); }

QString entry_label(const TitleEntry& entry) {
    return entry.row ? entry.path + kRowMark + QString::number(entry.row->number) : entry.path;
}

QString entry_name(const TitleEntry& entry) {
    const QString name = file_name(entry.path);
    return entry.row ? name + kRowMark + QString::number(entry.row->number) : name;
}

QString hint_line(const QString& what, const QString& hint) { return QStringLiteral("[提示] %1：%2").arg(what, hint); }

QString entry_key(const TitleEntry& entry) {
    const QString key = resolved_key(entry.path);
    // Rows of one table share the path, so the number tells them apart; a table reached through a
    // link still gives the same key.
    return entry.row ? key + QLatin1Char('\n') + QString::number(entry.row->number) : key;
}

ComposeParams compose_params_for_entry(const FormValues& form, const TitleEntry& entry) {
    if (!entry.row || entry.row->own_values.empty()) return compose_params_from_form(form);
    FormValues row_form;  // a copy: the form's listeners must not hear a row's values
    for (const auto& [name, value] : form.all()) row_form.set_text(name, value);
    // Must follow the copy above, so that the row's cells win and fields it does not give keep the
    // form's values.
    for (const TableRow::OwnValue& own : entry.row->own_values) row_form.set_text(form_name(*own.field), own.text);
    return compose_params_from_form(row_form);
}

}  // namespace lt
