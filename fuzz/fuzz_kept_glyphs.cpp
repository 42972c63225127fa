// A kept glyph file as a damaged disk or another program may leave it: reading its index must
// never crash, and every record it yields lies inside the file, its coverage after the index and
// in order, with a rectangle a glyph can have.
#include "render/kept_glyphs.h"
#include "fuzz_check.h"

#include <QByteArray>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The head of the seed; any other makes the reader stop at once.
    static const std::string head = "title-sticker glyphs\t1\nfont\tseed\n";
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::size_t index_bytes = lt::kept_glyph_index_bytes(bytes, head);
    const auto records = lt::read_kept_glyph_index(bytes, head, size);
    if (!records) return 0;
    check(index_bytes > head.size() && index_bytes <= size);
    std::uint64_t next = index_bytes;
    for (const lt::KeptGlyphRecord& r : *records) {
        check(r.stroke >= -1);
        check(r.offset == next);
        if (r.stroke >= 0) {
            check(r.rect == lt::PixelRect{} || !r.rect.empty());
            next += std::uint64_t(r.rect.width()) * std::uint64_t(r.rect.height());
        }
    }
    check(next == size);
    return 0;
}
