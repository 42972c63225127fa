#pragma once
// Glyph images kept between runs. Stroking and rasterising the large brush-drawn glyphs of a
// Chinese title is most of what drawing one costs, yet a creator's titles share most of their
// characters from one run to the next: the series' name, 第 and 集, the digits, the tags and the
// seal of the bottom bar. So a face at one size keeps the glyph images and bounds it made in one
// file of the user's cache folder, headed by everything they depend on: this program's version,
// FreeType's, and the font file's path, face, size and state (times, size, inode, device). A file
// whose head is not exactly the one expected is not read, so a changed font, program or library
// never lends its old images; the next run that draws writes the file anew.
//
// The file: the head's lines, then one or more chunks, each a run's additions: a line "glyphs",
// a tab and the number of records, one record of 28 bytes for each (glyph, stroke width, the
// rectangle x0, y0, x1, y1, and the CRC-32 of those 24 bytes followed by the coverage, all 32-bit
// little endian; a stroke width of -1 holds the glyph's unstroked bounds, otherwise an image),
// then the coverage of each image record in order, width times height bytes. A run that adds
// glyphs to a file it read appends a chunk, so the file is not written again whole each time; a
// record whose check fails is not used, so damage is drawn anew instead of drawn wrong.

#include "render/pixel_ops.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lt {

// One record of a kept file's index.
struct KeptGlyphRecord {
    std::uint32_t glyph = 0;
    std::int32_t stroke = 0;  // -1: bounds only
    PixelRect rect;
    std::uint32_t check = 0;   // CRC-32 of the record's first 24 bytes and its coverage
    std::uint64_t offset = 0;  // of the coverage, from the start of the file
};

// What reading a kept file's index found: its records (a later one for the same glyph and
// stroke stands for an earlier one), and how many chunks hold them.
struct KeptGlyphIndex {
    std::vector<KeptGlyphRecord> records;
    int chunks = 0;
    bool whole = false;  // the chunks reach the file's last byte: nothing broken or half written after them
};

// Reads bytes [offset, offset + length) of a file into `into`, false when it cannot.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t length, char* into)>;

// The index of a kept file of `file_size` bytes, read through `read`: absent unless it begins
// with `head` and at least one whole chunk. Chunks are read up to the end of the file, or up to
// the first one that is not whole (another run may be appending it); a bounds record whose check
// fails is left out. Image records are checked when their coverage is read (kept_glyph_coverage).
std::optional<KeptGlyphIndex> read_kept_glyph_index(const std::string& head, std::uint64_t file_size, const ReadAt& read);

// The coverage of an image record, read through `read`; absent when it cannot be read or its
// check fails.
std::optional<Mask> kept_glyph_coverage(const KeptGlyphRecord& record, const ReadAt& read);

class KeptGlyphs {
public:
    // The images kept for the face at one size that `head` describes, in a file of `folder`
    // named for `name` (the face's path, index and size: the same face at the same size always
    // finds the same file, whatever its state). Nothing is read until first asked.
    KeptGlyphs(QString folder, const QString& name, std::string head);
    ~KeptGlyphs();
    KeptGlyphs(const KeptGlyphs&) = delete;
    KeptGlyphs& operator=(const KeptGlyphs&) = delete;

    std::optional<Mask> image(std::uint32_t glyph, int stroke);
    std::optional<PixelRect> bounds(std::uint32_t glyph);
    void add_image(std::uint32_t glyph, int stroke, const Mask& mask);
    void add_bounds(std::uint32_t glyph, const PixelRect& bounds);

    // Keeps what was added, when anything was: appended as a chunk to the file it read, or,
    // when there is none, it has MAX_CHUNKS chunks or would pass its limits, the file written
    // anew (whole, then renamed into place) with first what this run used or added, then the
    // rest, cut where the limits are reached. Nothing is written without a folder, or when it
    // cannot be made.
    void keep();

    // Limits of one file: past them, what the last run that wrote it whole did not use goes first.
    static constexpr std::size_t MAX_RECORDS = 16384;
    static constexpr std::uint64_t MAX_COVERAGE_BYTES = std::uint64_t{8} << 20;
    static constexpr int MAX_CHUNKS = 16;
    // Limits of the folder: past them, the least recently written files go.
    static constexpr int MAX_FILES = 128;
    static constexpr std::uint64_t MAX_FOLDER_BYTES = std::uint64_t{64} << 20;

private:
    using Key = std::uint64_t;
    void open_locked();
    bool append_locked(const QByteArray& chunk);
    void rewrite_locked();
    void forget_locked();

    QString folder_;
    QString path_;
    std::string head_;
    std::mutex mutex_;
    bool opened_ = false;
    int fd_ = -1;
    int chunks_ = 0;
    bool whole_ = false;
    std::uint64_t found_bytes_ = 0;  // coverage of found_
    std::unordered_map<Key, KeptGlyphRecord> found_;
    std::unordered_set<Key> used_;  // of found_, by this run
    std::unordered_map<Key, Mask> added_images_;
    std::unordered_map<std::uint32_t, PixelRect> added_bounds_;
    std::uint64_t added_bytes_ = 0;
};

// The glyph images and bounds every face still open made since the last call, kept
// (KeptGlyphs::keep); at the end of a run.
void keep_new_glyphs();
// Registers a face's kept glyphs for keep_new_glyphs, for as long as the face holds them.
std::shared_ptr<KeptGlyphs> registered_kept_glyphs(QString folder, const QString& name, std::string head);

}  // namespace lt
