// A kept glyph file as a damaged disk, a run stopped while appending or another program may leave
// it: reading its index and its images must never crash, and every record read lies inside the
// file, with a rectangle a glyph can have and an image that passed its check.
#include "render/kept_glyphs.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The head of the seeds; any other makes the reader stop at once.
    static const std::string head = "title-sticker glyphs\t2\nfont\tseed\n";
    const lt::ReadAt read = [&](std::uint64_t offset, std::size_t length, char* into) {
        if (offset > size || length > size - offset) return false;
        std::copy_n(reinterpret_cast<const char*>(data) + offset, length, into);
        return true;
    };
    const auto index = lt::read_kept_glyph_index(head, size, read);
    if (!index) return 0;
    check(index->chunks >= 1 && index->records.size() <= lt::KeptGlyphs::MAX_RECORDS * lt::KeptGlyphs::MAX_CHUNKS);
    for (const lt::KeptGlyphRecord& r : index->records) {
        check(r.stroke >= -1 && r.offset > head.size() && r.offset <= size);
        if (r.stroke < 0) continue;
        check(r.rect == lt::PixelRect{} || !r.rect.empty());
        check(std::uint64_t(r.rect.width()) * std::uint64_t(r.rect.height()) <= size - r.offset);
        if (const auto image = lt::kept_glyph_coverage(r, read))
            check(image->rect == r.rect && image->px.size() == std::size_t(r.rect.width()) * std::size_t(r.rect.height()));
    }
    return 0;
}
