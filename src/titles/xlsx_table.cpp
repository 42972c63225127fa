#include "titles/xlsx_table.h"

#include "titles/table_error.h"

#include <QDir>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>
#include <optional>

namespace lt {

namespace {

const QString kSheetPartFallback = QStringLiteral("xl/worksheets/sheet1.xml");

struct ArchiveCloser {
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
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw TableError(QStringLiteral("不是有效的 XLSX 文件"));
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        throw TableError(QStringLiteral("不是有效的 XLSX 文件"));
    }
    return Archive(archive);
}

// The part's bytes, or nothing when the archive has no such part. The size the archive claims
// is not trusted: reading stops as soon as the cap is passed.
std::optional<QByteArray> read_part(zip_t* archive, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    zip_int64_t index = zip_name_locate(archive, utf8.constData(), 0);
    if (index < 0) index = zip_name_locate(archive, utf8.constData(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!file) throw TableError(QStringLiteral("无法解压 %1").arg(name));
    QByteArray out;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0) throw TableError(QStringLiteral("无法解压 %1").arg(name));
        if (got == 0) break;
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
    QString text;
    int phonetic_depth = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") ++phonetic_depth;
            if (xml.name() == u"t" && phonetic_depth == 0) {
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

QStringList read_shared_strings(const QByteArray& bytes, qsizetype max_strings) {
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
            strings << string_item_text(xml);
            // A million empty items cost little to parse and much to keep.
            if (strings.size() > max_strings) throw TableError(QStringLiteral("共享字符串超过 %1 个").arg(max_strings));
        }
    }
    if (xml.hasError()) xml_error(part, xml);
    return strings;
}

// The relationship id of the workbook's first <sheet>, or nothing.
std::optional<QString> first_sheet_relationship(const QByteArray& workbook) {
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"sheet") continue;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            // r:id, in the transitional or the strict relationships namespace
            if (a.name() == u"id" && !a.namespaceUri().isEmpty()) return a.value().toString();
        }
        return std::nullopt;
    }
    if (xml.hasError()) xml_error(QStringLiteral("xl/workbook.xml"), xml);
    return std::nullopt;
}

std::optional<QString> relationship_target(const QByteArray& rels, const QString& id) {
    QXmlStreamReader xml(rels);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
        const auto attrs = xml.attributes();
        if (attrs.value(QStringLiteral("Id")) != id) continue;
        const QString target = attrs.value(QStringLiteral("Target")).toString();
        if (target.isEmpty()) return std::nullopt;
        // Targets are relative to xl/, or absolute within the package.
        const QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        return QDir::cleanPath(path);
    }
    return std::nullopt;
}

QString sheet_part_name(zip_t* archive) {
    const auto workbook = read_part(archive, QStringLiteral("xl/workbook.xml"));
    if (!workbook) throw TableError(QStringLiteral("不是 Excel 工作簿（缺少 xl/workbook.xml）"));
    const auto id = first_sheet_relationship(*workbook);
    if (!id) throw TableError(QStringLiteral("工作簿里没有工作表"));
    if (const auto rels = read_part(archive, QStringLiteral("xl/_rels/workbook.xml.rels")))
        if (const auto target = relationship_target(*rels, *id)) return *target;
    return kSheetPartFallback;
}

// Column index from 0 of a cell reference such as "B7"; nothing when it names no column.
std::optional<int> column_of(QStringView ref) {
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128; ++i) {
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (col > 1 << 20) return std::nullopt;
    }
    if (i == 0) return std::nullopt;
    return col - 1;
}

QString cell_value(const QString& type, const QString& value, const QString& inline_text, const QStringList& shared) {
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        return ok && index >= 0 && index < shared.size() ? shared[index] : QString();
    }
    if (type == u"inlineStr") return inline_text;
    if (type == u"b") return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type.isEmpty() || type == u"n") {
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
        if (ok && std::isfinite(v)) return xlsx_number_text(v);
    }
    return value;  // str (a formula's text), e (an error such as #N/A), d (a date as written)
}

std::vector<QStringList> read_sheet(const QByteArray& bytes, const QString& part, const QStringList& shared, int max_columns,
                                    int max_rows) {
    std::vector<QStringList> rows;
    QXmlStreamReader xml(bytes);
    QStringList row;
    bool in_row = false;
    int next_column = 0;
    auto finish_row = [&] {
        while (!row.isEmpty() && row.back().isEmpty()) row.removeLast();
        if (!row.isEmpty()) {
            if (static_cast<int>(rows.size()) >= max_rows) throw TableError(QStringLiteral("超过 %1 行").arg(max_rows));
            rows.push_back(std::move(row));
        }
        row = {};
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
            continue;
        }
        if (xml.name() != u"c" || !in_row) continue;
        const auto attrs = xml.attributes();
        const QString type = attrs.value(QStringLiteral("t")).toString();
        const int column = column_of(attrs.value(QStringLiteral("r"))).value_or(next_column);
        next_column = column + 1;
        QString value, inline_text;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (xml.name() == u"v") {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (xml.name() == u"is") {
                    inline_text = string_item_text(xml);
                } else {
                    ++depth;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (column >= max_columns) continue;
        const QString text = cell_value(type, value, inline_text, shared);
        if (text.isEmpty()) continue;
        while (row.size() <= column) row << QString();
        row[column] = text;
    }
    if (xml.hasError()) xml_error(part, xml);
    if (in_row) finish_row();
    return rows;
}

}  // namespace

QString xlsx_number_text(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

std::vector<QStringList> read_xlsx(const QByteArray& file_bytes, int max_columns, int max_rows) {
    const Archive archive = open_archive(file_bytes);
    const QString sheet_part = sheet_part_name(archive.get());
    const auto sheet = read_part(archive.get(), sheet_part);
    if (!sheet) throw TableError(QStringLiteral("缺少工作表 %1").arg(sheet_part));
    QStringList shared;
    if (const auto strings = read_part(archive.get(), QStringLiteral("xl/sharedStrings.xml")))
        shared = read_shared_strings(*strings, qsizetype(max_rows) * max_columns);
    return read_sheet(*sheet, sheet_part, shared, max_columns, max_rows);
}

}  // namespace lt
