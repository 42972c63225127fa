// The dropped-files text a desktop drop delivers.
#include "titles/drop_paths.h"
#include "fuzz_check.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList items = lt::_split_dnd_files(text);
    qsizetype total = 0;
    for (const QString& item : items) {
        check(!item.isEmpty());
        total += item.size();
    }
    check(total <= text.size());
    // A list of plain names written back with braces splits into the same names.
    QString joined;
    bool plain = true;
    for (const QString& item : items) {
        if (item.contains(u'{') || item.contains(u'}')) plain = false;
        joined += QStringLiteral("{%1} ").arg(item);
    }
    if (plain) check(lt::_split_dnd_files(joined) == items);
    return 0;
}
