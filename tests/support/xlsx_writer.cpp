/*
 * Builds small workbooks in memory. workbook_parts produces the XML parts of a workbook with one
 * sheet as a plain list, which a caller can alter before zip_bytes packs it through libzip and
 * returns the archive's bytes. Packing failures are thrown as std::runtime_error.
 */
#include "support/xlsx_writer.h"

#include <zip.h>

#include <cstring>
#include <stdexcept>

namespace lt::test {

QByteArray zip_bytes(const ZipParts& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) throw std::runtime_error("zip source");
    // Closing the archive gives up its reference to the source. This extra one keeps the source
    // alive so that the finished bytes can be read back.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip open");
    for (const auto& [name, data] : parts) {
        // libzip frees the copy when the archive is written.
        void* copy = std::malloc(static_cast<size_t>(data.size()) + 1);
        // The buffer holds one byte more than the data, so that an empty part still asks malloc
        // for a nonzero size.
        std::memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
        zip_source_t* s = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(data.size()), 1);
        if (zip_file_add(archive, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error("zip add");
    }
    // Adding a file only records it; compression and writing into target happen here.
    if (zip_close(archive) < 0) throw std::runtime_error("zip close");
    QByteArray out;
    zip_source_open(target);
    char buffer[65536];
    for (zip_int64_t got; (got = zip_source_read(target, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<qsizetype>(got));
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

// sheet_data goes in unchanged and must already be valid XML. Shared strings are escaped here, and
// cells refer to them by position, counted from 0.
ZipParts workbook_parts(const QByteArray& sheet_data, const std::vector<QString>& shared_strings) {
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel_ns = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    ZipParts parts;
    parts.push_back({"[Content_Types].xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"});
    // rId1 has to match the relationship's Id in the next part, whose target is relative to the xl
    // folder.
    parts.push_back({"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook " + ns + " " +
                                            rel_ns + "><sheets><sheet name=\"片单\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
    parts.push_back({"xl/_rels/workbook.xml.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                     "Target=\"worksheets/sheet1.xml\"/></Relationships>"});
    parts.push_back({"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet " +
                                                     ns + "><sheetData>" + sheet_data + "</sheetData></worksheet>"});
    if (!shared_strings.empty()) {
        QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst " + ns + ">";
        // Without the preserve attribute a reader may drop leading and trailing spaces.
        for (const QString& s : shared_strings) sst += "<si><t xml:space=\"preserve\">" + s.toHtmlEscaped().toUtf8() + "</t></si>";
        parts.push_back({"xl/sharedStrings.xml", sst + "</sst>"});
    }
    return parts;
}

}  // namespace lt::test
