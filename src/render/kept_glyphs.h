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
// The file: the head's lines, a line "glyphs", a tab and the number of records, then one record
// of 24 bytes for each (glyph, stroke width, then the rectangle x0, y0, x1, y1, all 32-bit little
// endian; a stroke width of -1 holds the glyph's unstroked bounds, otherwise an image), then the
// coverage of each image record in order, width times height bytes, and nothing after.

#include "render/pixel_ops.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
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
    std::uint64_t offset = 0;  // of the coverage, from the start of the file
};

// The records of a kept file's first bytes when they begin with `head` and describe a file of
// exactly `file_size` bytes; absent for anything else (another head, damaged, cut short, grown).
// `bytes` may end before the coverage; it must hold the whole index.
std::optional<std::vector<KeptGlyphRecord>> read_kept_glyph_index(const QByteArray& bytes, const std::string& head,
                                                                  std::uint64_t file_size);
// How many bytes of a file's start hold its index, when `bytes` begins it far enough to say;
// 0 when they do not begin with `head`.
std::size_t kept_glyph_index_bytes(const QByteArray& bytes, const std::string& head);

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

    // Writes the file anew, whole and then renamed into place, with what it held and what was
    // added, when anything was added: first what this run used or added, then the rest, cut
    // where the file's limits are reached. Nothing is written without a folder, or when it
    // cannot be made.
    void keep();

    // Limits of one file: past them, what the last run that wrote it did not use goes first.
    static constexpr std::size_t MAX_RECORDS = 16384;
    static constexpr std::uint64_t MAX_COVERAGE_BYTES = std::uint64_t{8} << 20;
    // Limits of the folder: past them, the least recently written files go.
    static constexpr int MAX_FILES = 128;
    static constexpr std::uint64_t MAX_FOLDER_BYTES = std::uint64_t{64} << 20;

private:
    using Key = std::uint64_t;
    void open_locked();

    QString folder_;
    QString path_;
    std::string head_;
    std::mutex mutex_;
    bool opened_ = false;
    int fd_ = -1;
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
