/*
 * Turns the bytes of a zipped workbook into rows of cell text. read_xlsx follows the package's
 * relationships to the workbook part and from there to the first visible worksheet, then loads the
 * shared strings and number formats, which must be complete before read_sheet runs because cells
 * refer to both by position. read_sheet streams the sheet's XML, has cell_value turn each cell
 * into a text or a fault, and commits a row when it ends. Damage to the archive or its XML leaves
 * as a TableError, while an unreadable cell is recorded as a fault and reading goes on.
 */
#include "titles/xlsx_table.h"

#include "titles/number_format.h"
#include "titles/table_error.h"

#include <QDir>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace lt {

namespace {

const QString kSheetPartFallback = QStringLiteral("xl/worksheets/sheet1.xml");
const QString kWorkbookPart = QStringLiteral("xl/workbook.xml");

struct ArchiveCloser {
    // Discarding closes the archive without writing anything back, and frees the source it took
    // over when it was opened.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

Archive open_archive(const QByteArray& bytes) {
    // libzip takes no bytes at all for an empty archive.
    if (bytes.isEmpty()) throw TableError(QStringLiteral("不是有效的 XLSX 文件"));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, and it makes no copy either: the bytes must
    // outlive the archive. read_xlsx keeps to this, since its archive is a local and the bytes
    // belong to its caller.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw TableError(QStringLiteral("不是有效的 XLSX 文件"));
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        // A successful open hands the source to the archive; after a failed one it is still ours,
        // so it is freed on this path alone.
        zip_source_free(source);
        throw TableError(QStringLiteral("不是有效的 XLSX 文件"));
    }
    return Archive(archive);
}

// The part's bytes, or nothing when the archive has no such part. The size the archive claims
// is not trusted: reading stops as soon as the cap is passed.
std::optional<QByteArray> read_part(zip_t* archive, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    // The exact name wins; the search that ignores letter case is a second try, for packages whose
    // relationships spell a part differently from the archive's directory.
    zip_int64_t index = zip_name_locate(archive, utf8.constData(), 0);
    if (index < 0) index = zip_name_locate(archive, utf8.constData(), ZIP_FL_NOCASE);
    // A missing part is an answer, not an error: the callers decide whether they can do without
    // it. A part that is there but can't be unpacked throws instead.
    if (index < 0) return std::nullopt;
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!file) throw TableError(QStringLiteral("无法解压 %1").arg(name));
    QByteArray out;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0) throw TableError(QStringLiteral("无法解压 %1").arg(name));
        if (got == 0) break;
        // Tested before the append, so the result never grows past the cap; a part of exactly the
        // cap's size still passes.
        if (out.size() + got > XLSX_PART_MAX_BYTES)
            throw TableError(QStringLiteral("%1 解压后超过 %2 MiB").arg(name).arg(XLSX_PART_MAX_BYTES >> 20));
        out.append(buffer, static_cast<qsizetype>(got));
    }
    return out;
}

[[noreturn]] void xml_error(const QString& part, const QXmlStreamReader& xml) {
    throw TableError(QStringLiteral("%1 的 XML 有误（第 %2 行：%3）").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
}

// The text of a string item (<si> or <is>): its <t> elements, in rich-text runs too, but not
// the phonetic guides (<rPh>) that Japanese sheets carry. The reader stands on the item's start.
QString string_item_text(QXmlStreamReader& xml) {
    // The depth starts at 1 for the item itself and the loop ends on the item's end element, so
    // the caller can read on from there. Runs are joined without a separator: two runs with the
    // texts 片 and 单 give 片单. On broken XML the loop stops with what it has, and the caller finds
    // the error through hasError.
    QString text;
    int phonetic_depth = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") ++phonetic_depth;
            if (xml.name() == u"t" && phonetic_depth == 0) {
                // This consumes the end element too, which is why the depth isn't raised for it. A
                // t inside a phonetic guide goes the other way: it is counted like any element and
                // its text passed over.
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;  // readElementText stands on the end element
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh") --phonetic_depth;
            --depth;
        }
    }
    return text;
}

// Empty items are kept as well, because cells name a string by its position and dropping one would
// shift all that follow. read_xlsx sets the limit to rows times columns: 10000 rows of 64 columns
// allow 640000 strings.
QStringList read_shared_strings(const QByteArray& bytes, const QString& part, qsizetype max_strings) {
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
            strings << string_item_text(xml);
            // A million empty items cost little to parse and much to keep.
            if (strings.size() > max_strings) throw TableError(QStringLiteral("共享字符串超过 %1 个").arg(max_strings));
        }
    }
    // The reader reports damage by ending the loop, so this check is what tells a cut-off part
    // from a finished one. The other XML readers here end the same way.
    if (xml.hasError()) xml_error(part, xml);
    return strings;
}

struct Relationship {
    QString type;    // the type's last path component: "worksheet", "sharedStrings", "styles" …
    QString target;  // the part's name within the package
};

// The folder of a part ("xl" for "xl/workbook.xml"; empty at the package's root).
QString part_folder(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships of a part, by id, from "{folder}/_rels/{name}.rels". Targets are relative
// to the part's folder, or absolute within the package.
std::map<QString, Relationship> relationships_of(zip_t* archive, const QString& part) {
    // For "xl/workbook.xml" this builds "xl/_rels/workbook.xml.rels"; for the empty name, which
    // stands for the package itself, "_rels/.rels".
    const QString folder = part_folder(part);
    const QString rels_part = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
                              part.mid(folder.isEmpty() ? 0 : folder.size() + 1) + QStringLiteral(".rels");
    std::map<QString, Relationship> out;
    const auto rels = read_part(archive, rels_part);
    // Without the part the map is empty, which visible_sheet_part takes as the sign to use the
    // usual sheet name.
    if (!rels) return out;
    QXmlStreamReader xml(*rels);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
        const auto attrs = xml.attributes();
        // An external target lies outside the package, so there is no part to read for it.
        if (attrs.value(QStringLiteral("TargetMode")) == u"External") continue;
        const QString target = attrs.value(QStringLiteral("Target")).toString();
        if (target.isEmpty()) continue;
        const QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                                 : (folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
        const QString type = attrs.value(QStringLiteral("Type")).toString();
        // Keeping just the end of the type lets the transitional and the strict namespace match
        // the same word. cleanPath resolves "xl/../custom/a.xml" to "custom/a.xml", as archive
        // names hold no dot segments. If an id occurs twice, the first entry stays.
        out.emplace(attrs.value(QStringLiteral("Id")).toString(),
                    Relationship{type.mid(type.lastIndexOf(QLatin1Char('/')) + 1), QDir::cleanPath(path)});
    }
    if (xml.hasError()) xml_error(rels_part, xml);
    return out;
}

// The target of the first relationship of the given type, or the usual part name.
QString part_of_type(const std::map<QString, Relationship>& rels, QStringView type, const QString& usual) {
    // The map is sorted by id as text, so "first" means rId10 before rId2, not the order in the
    // part.
    for (const auto& [id, r] : rels)
        if (r.type == type) return r.target;
    return usual;
}

// The relationship field holds the id that leads to the sheet's part through the workbook's
// relationships; it is empty when the sheet element carries none.
struct SheetEntry {
    QString name;
    QString relationship;
    bool hidden = false;
};

struct WorkbookInfo {
    std::vector<SheetEntry> sheets;  // in workbook order
    bool date1904 = false;
};

// The two spellings XML Schema has for true; an absent attribute gives an empty view and so counts
// as false.
bool xml_true(QStringView v) { return v == u"1" || v == u"true"; }

WorkbookInfo read_workbook(const QByteArray& workbook, const QString& part) {
    WorkbookInfo info;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto attrs = xml.attributes();
        if (xml.name() == u"workbookPr") info.date1904 = xml_true(attrs.value(QStringLiteral("date1904")));
        if (xml.name() != u"sheet") continue;
        SheetEntry sheet;
        sheet.name = attrs.value(QStringLiteral("name")).toString();
        const auto state = attrs.value(QStringLiteral("state"));
        sheet.hidden = state == u"hidden" || state == u"veryHidden";
        for (const QXmlStreamAttribute& a : attrs) {
            // r:id, in the transitional or the strict relationships namespace
            if (a.name() == u"id" && !a.namespaceUri().isEmpty()) sheet.relationship = a.value().toString();
        }
        info.sheets.push_back(sheet);
    }
    if (xml.hasError()) xml_error(part, xml);
    return info;
}

// The first sheet the user sees: hidden sheets and chart sheets are passed over.
QString visible_sheet_part(const WorkbookInfo& workbook, const std::map<QString, Relationship>& rels) {
    // Takes the sheets in workbook order and returns the part of the first one that passes. With
    // hidden, chart and worksheet entries in that order, the third is chosen.
    if (workbook.sheets.empty()) throw TableError(QStringLiteral("工作簿里没有工作表"));
    for (const SheetEntry& sheet : workbook.sheets) {
        if (sheet.hidden) continue;
        const auto r = rels.find(sheet.relationship);
        if (r == rels.end()) {
            if (rels.empty()) return kSheetPartFallback;  // no relationships part: the usual name
            // Other relationships exist but not this sheet's, so guessing the usual name could
            // open the wrong sheet; the next one is tried.
            continue;
        }
        // A relationship without a type is taken by its part's folder.
        const bool worksheet = r->second.type.isEmpty() ? !r->second.target.contains(QStringLiteral("chartsheets/"))
                                                         : r->second.type == u"worksheet";
        if (worksheet) return r->second.target;
    }
    throw TableError(QStringLiteral("工作簿里没有可见的工作表"));
}

// The number format code of each cell style (<cellXfs><xf numFmtId>), in order.
std::vector<QString> read_cell_formats(const QByteArray& styles, const QString& part) {
    // Filled from numFmt elements as they come and looked up at each xf, which works because the
    // format puts the number formats ahead of the cell styles. A custom code takes precedence over
    // a built-in one with the same id.
    std::map<int, QString> custom;
    std::vector<QString> formats;
    QXmlStreamReader xml(styles);
    // An xf also occurs in cellStyleXfs. Counting those would shift the positions that a cell's s
    // attribute refers to, so only the ones inside cellXfs are taken.
    bool in_cell_xfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") in_cell_xfs = false;
        if (token != QXmlStreamReader::StartElement) continue;
        const auto attrs = xml.attributes();
        if (xml.name() == u"numFmt") {
            custom[attrs.value(QStringLiteral("numFmtId")).toInt()] = attrs.value(QStringLiteral("formatCode")).toString();
        } else if (xml.name() == u"cellXfs") {
            in_cell_xfs = true;
        } else if (xml.name() == u"xf" && in_cell_xfs) {
            const int id = attrs.value(QStringLiteral("numFmtId")).toInt();
            const auto c = custom.find(id);
            // Each xf adds an entry, General when its id is unknown, so that positions stay in
            // step with the style indexes.
            formats.push_back(c != custom.end() ? c->second : builtin_number_format(id).value_or(QStringLiteral("General")));
            if (formats.size() > 65536) throw TableError(QStringLiteral("%1 的单元格样式过多").arg(part));
        }
    }
    if (xml.hasError()) xml_error(part, xml);
    return formats;
}

// Column index from 0 of a cell reference such as "B7"; nothing when it names no column.
std::optional<int> column_of(QStringView ref) {
    // Letters are base-26 digits from A=1 to Z=26. For "AB7", A gives 1 and B gives 1*26+2=28, and
    // the final minus one makes it index 27. The digits of the row are not looked at.
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128; ++i) {
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        // Checked after each letter, so a long run of letters ends here before the multiplication
        // can overflow an int.
        if (col > 1 << 20) return std::nullopt;
    }
    if (i == 0) return std::nullopt;
    return col - 1;
}

// Borrows the strings and formats by reference, so it may not outlive the locals of read_xlsx that
// hold them.
struct SheetStyle {
    const QStringList& shared;
    const std::vector<QString>& formats;
    bool date1904;
};

// With both members empty the cell is simply blank; a cell with a fault has no text.
struct CellRead {
    QString text;
    QString fault;  // what keeps the cell from being read, or empty
};

// The order of the tests matters: a formula without a result is caught before the test for a
// missing value, which would pass it off as a blank cell. An inline string has no v element, so
// that test lets it through.
CellRead cell_value(const QString& type, const std::optional<QString>& value, bool formula, const QString& inline_text,
                    int style_index, const SheetStyle& style) {
    // openpyxl and other writers leave the result out (or empty) for the spreadsheet to compute;
    // an empty text result (t="str") is a result.
    if (formula && (!value || (value->isEmpty() && type != u"str"))) return {{}, QStringLiteral("公式没有保存计算结果")};
    if (!value && type != u"inlineStr") return {};
    const QString v = value.value_or(QString());
    if (type == u"e") return {{}, QStringLiteral("单元格是错误值 %1").arg(v.trimmed())};
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = v.trimmed().toLongLong(&ok);
        // With 3 shared strings the indexes 0 to 2 are good; 3, a negative number or text that is
        // no number makes a fault instead of reading past the list.
        if (ok && index >= 0 && index < style.shared.size()) return {style.shared[index], {}};
        return {{}, QStringLiteral("引用的共享字符串 %1 不存在").arg(v.trimmed())};
    }
    if (type == u"inlineStr") return {inline_text, {}};
    if (type == u"b") return {v.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), {}};
    if (type.isEmpty() || type == u"n") {
        bool ok = false;
        const double number = v.trimmed().toDouble(&ok);
        if (ok && std::isfinite(number)) {
            // A cell without a style index arrives with -1 and, like an index past the end of the
            // styles, is shown in the General format.
            const QString code = style_index >= 0 && style_index < static_cast<int>(style.formats.size())
                                     ? style.formats[static_cast<std::size_t>(style_index)]
                                     : QStringLiteral("General");
            return {format_number(number, code, style.date1904), {}};
        }
    }
    // A number that can't be parsed or isn't finite also ends here and is kept as written.
    return {v, {}};  // str (a formula's text), d (a date as written)
}

// Gathers one row at a time in local buffers and lets finish_row move it to the result. Rows
// without content are dropped, so an index into rows is not the sheet's row number; row_numbers
// runs parallel to rows and keeps that.
TableCells read_sheet(const QByteArray& bytes, const QString& part, const SheetStyle& style, int max_columns, int max_rows) {
    TableCells out;
    QXmlStreamReader xml(bytes);
    QStringList row;
    std::vector<TableCell> row_faults, row_beyond;
    bool in_row = false;
    int next_column = 0;
    int row_number = 0;
    auto finish_row = [&] {
        while (!row.isEmpty() && row.back().isEmpty()) row.removeLast();
        // A row whose only text lies beyond the cap is kept, empty, for the header it may hold.
        if (!row.isEmpty() || !row_faults.empty() || !row_beyond.empty()) {
            // Counts kept rows only, so blank ones don't use up the limit; it throws when one row
            // more than max_rows would be added.
            if (static_cast<int>(out.rows.size()) >= max_rows) throw TableError(QStringLiteral("超过 %1 行").arg(max_rows));
            const int index = static_cast<int>(out.rows.size());
            // Cells are buffered with row 0, since their row's index isn't known until the row is
            // kept; the real index is filled in here.
            for (TableCell& c : row_faults) out.faults.push_back({index, c.column, std::move(c.text)});
            if (index < TABLE_HEADER_SEARCH_ROWS)
                for (TableCell& c : row_beyond) out.beyond_cap.push_back({index, c.column, std::move(c.text)});
            out.rows.push_back(std::move(row));
            out.row_numbers.push_back(row_number);
        }
        // Runs for dropped rows too, and gives the moved-from list a defined, empty state before
        // the next row uses it.
        row = {};
        row_faults.clear();
        row_beyond.clear();
        in_row = false;
    };
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
            finish_row();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"row") {
            if (in_row) finish_row();
            in_row = true;
            next_column = 0;
            bool ok = false;
            const int r = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
            // A row without a usable r follows the one before: after row 5 it becomes 6, even when
            // row 5 was blank and dropped.
            row_number = ok && r > 0 ? r : row_number + 1;
            continue;
        }
        if (xml.name() != u"c" || !in_row) continue;
        const auto attrs = xml.attributes();
        const QString type = attrs.value(QStringLiteral("t")).toString();
        bool style_ok = false;
        int style_index = attrs.value(QStringLiteral("s")).toInt(&style_ok);
        if (!style_ok) style_index = -1;
        // The reference is optional: a cell without one stands right after the previous cell.
        // After C2 (index 2) the next such cell gets index 3, and after a new row starts, index 0.
        const int column = column_of(attrs.value(QStringLiteral("r"))).value_or(next_column);
        next_column = column + 1;
        std::optional<QString> value;
        QString inline_text;
        bool formula = false;
        int depth = 1;
        // Reads to the end of this cell. readElementText and string_item_text consume their own
        // end elements, so the depth is raised just for the other children.
        while (depth > 0 && !xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (xml.name() == u"v") {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (xml.name() == u"is") {
                    inline_text = string_item_text(xml);
                } else {
                    formula = formula || xml.name() == u"f";
                    ++depth;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        CellRead cell = cell_value(type, value, formula, inline_text, style_index, style);
        // This comes before the row is widened, so a far-off reference never pads it. A fault out
        // here is dropped, as its column isn't read.
        if (column >= max_columns) {
            // Only the first rows' cells, where a header may stand, and only a few of them.
            if (!cell.text.isEmpty() && static_cast<int>(out.rows.size()) < TABLE_HEADER_SEARCH_ROWS && row_beyond.size() < 64)
                row_beyond.push_back({0, column, cell.text});
            continue;
        }
        if (!cell.fault.isEmpty()) row_faults.push_back({0, column, cell.fault});
        // A faulty cell stops here and leaves its column blank in the row; its entry in row_faults
        // is what keeps an otherwise empty row from being dropped.
        if (cell.text.isEmpty()) continue;
        while (row.size() <= column) row << QString();
        // The row has been padded to reach this column. When two cells name the same one, the
        // later non-empty text stays.
        row[column] = cell.text;
    }
    // Thrown before anything is returned, so a damaged sheet gives no partial table.
    if (xml.hasError()) xml_error(part, xml);
    if (in_row) finish_row();
    return out;
}

}  // namespace

QString xlsx_number_text(double v) { return format_number(v, QStringLiteral("General")); }

TableCells read_xlsx(const QByteArray& file_bytes, int max_columns, int max_rows) {
    const Archive archive = open_archive(file_bytes);
    const QString workbook_part = part_of_type(relationships_of(archive.get(), QString()), u"officeDocument", kWorkbookPart);
    auto workbook_bytes = read_part(archive.get(), workbook_part);
    // If the relationship names a part the archive doesn't hold, the usual name gets a try before
    // the file is refused.
    if (!workbook_bytes && workbook_part != kWorkbookPart) workbook_bytes = read_part(archive.get(), kWorkbookPart);
    if (!workbook_bytes) throw TableError(QStringLiteral("不是 Excel 工作簿（缺少 xl/workbook.xml）"));
    const WorkbookInfo workbook = read_workbook(*workbook_bytes, workbook_part);
    const std::map<QString, Relationship> rels = relationships_of(archive.get(), workbook_part);
    const QString sheet_part = visible_sheet_part(workbook, rels);
    const auto sheet = read_part(archive.get(), sheet_part);
    if (!sheet) throw TableError(QStringLiteral("缺少工作表 %1").arg(sheet_part));
    QStringList shared;
    const QString strings_part = part_of_type(rels, u"sharedStrings", QStringLiteral("xl/sharedStrings.xml"));
    // The strings and the styles may both be absent. Cells that refer to a shared string then
    // become faults, and numbers are shown in the General format.
    if (const auto strings = read_part(archive.get(), strings_part))
        shared = read_shared_strings(*strings, strings_part, qsizetype(max_rows) * max_columns);
    std::vector<QString> formats;
    const QString styles_part = part_of_type(rels, u"styles", QStringLiteral("xl/styles.xml"));
    if (const auto styles = read_part(archive.get(), styles_part)) formats = read_cell_formats(*styles, styles_part);
    return read_sheet(*sheet, sheet_part, SheetStyle{shared, formats, workbook.date1904}, max_columns, max_rows);
}

}  // namespace lt
