#pragma once
// Small workbooks for tests, written with libzip the way spreadsheet programs lay them out.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace lt::test {

using ZipParts = std::vector<std::pair<QString, QByteArray>>;

// A zip archive holding the parts, deflated.
QByteArray zip_bytes(const ZipParts& parts);

// The parts of a workbook whose first sheet has the given <sheetData> content and whose shared
// strings are the given <si> items (no sharedStrings part when there are none).
ZipParts workbook_parts(const QByteArray& sheet_data, const std::vector<QString>& shared_strings = {});

}  // namespace lt::test
