#pragma once
// Loaded fonts: one face of a font file (FreeType outlines or colour bitmaps, HarfBuzz face),
// shared by every pixel size loaded from it, and the face at one size with its bounded cache of
// glyph images.

#include "render/font.h"
#include "render/font_stream.h"
#include "render/pixel_ops.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_SizeRec_;
struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace lt {

class KeptGlyphs;

// One face of a font file. FreeType faces are not thread-safe, so every use of the outlines goes
// through lock(); the HarfBuzz face is immutable and needs no lock (it asks for its tables under
// the same lock, since they come through the FreeType face).
class FontFile {
public:
    // Throws RenderError when the path is no regular file or cannot be opened as a font that
    // both FreeType and HarfBuzz can use.
    explicit FontFile(const FontLocation& where);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const FontLocation& location() const { return location_; }
    hb_face_t* hb_face() const { return hb_face_; }
    std::unique_lock<std::mutex> lock() const { return std::unique_lock(mutex_); }
    FT_FaceRec_* ft_face() const { return ft_face_; }            // with the lock held
    // Colour bitmaps in fixed sizes (an emoji font) rather than outlines.
    bool colour_bitmaps() const { return colour_bitmaps_; }

    // With the lock held, after a FreeType call that failed: throws RenderError naming the file
    // when the call failed because the file no longer holds the bytes it needed.
    void throw_if_bytes_gone() const;
    // After HarfBuzz used the face: throws RenderError when one of the tables it asked for could
    // not be read for that reason (HarfBuzz then goes on with an empty table, which would shape
    // wrongly).
    void throw_if_tables_gone() const;
    // Bytes read from the file so far.
    std::uint64_t read_bytes() const;
    // The file's state when opened (FontStream::state), empty when it is not settled.
    const std::string& state() const;

private:
    void make_hb_face();
    void release();
    static hb_blob_t* reference_table(hb_face_t*, unsigned tag, void* file);

    FontLocation location_;
    std::unique_ptr<FontStream> stream_;
    FT_FaceRec_* ft_face_ = nullptr;
    hb_face_t* hb_face_ = nullptr;
    bool colour_bitmaps_ = false;
    std::atomic<bool> tables_gone_ = false;
    mutable std::mutex mutex_;
};

// What a glyph draws: its coverage with its origin on the baseline at (0, 0), trimmed to its ink,
// and for a colour glyph drawn without stroke its colours (straight RGBA) over the same rectangle.
struct GlyphImage {
    Mask mask;
    std::vector<std::uint8_t> colour;  // empty for an outline glyph; rect.width() * 4 bytes a row
};

// A face at one pixel size.
class FontFace {
public:
    // Throws RenderError when the face cannot take that size.
    FontFace(std::shared_ptr<const FontFile> file, int pixel_size);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontLocation& location() const { return file_->location(); }
    const std::shared_ptr<const FontFile>& file() const { return file_; }
    int pixel_size() const { return pixel_size_; }
    bool colour() const { return file_->colour_bitmaps(); }
    // Whole pixels from the top of a line to its baseline, and from one line's top to the next.
    int ascender() const { return ascender_; }
    int line_height() const { return line_height_; }
    // Height of the line's middle above the baseline, 26.6 pixels; vertical titles centre their
    // characters on it.
    std::int64_t middle_26_6() const { return middle_26_6_; }

    // Immutable, so several threads may shape with it at once.
    hb_font_t* hb_font() const { return hb_font_; }
    // The glyph the character map gives for c, 0 when the face has none.
    std::uint32_t nominal_glyph(char32_t c) const;

    // A rectangle around the origin that surely holds the glyph's ink widened by stroke_width,
    // found without rasterising it.
    PixelRect glyph_bounds(std::uint32_t glyph, int stroke_width) const;

    // The glyph's image (see GlyphImage). A stroke width above 0 widens the shape by that many
    // pixels all round, with round joins and caps; a widened colour glyph has no colours.
    std::shared_ptr<const GlyphImage> glyph_image(std::uint32_t glyph, int stroke_width) const;
    std::shared_ptr<const Mask> glyph_mask(std::uint32_t glyph, int stroke_width) const;

    // Bytes of glyph images one size keeps; the least recently used go first beyond it.
    static constexpr std::size_t GLYPH_CACHE_BYTES = 8u << 20;

private:
    using Key = std::uint64_t;
    struct Entry {
        std::shared_ptr<const GlyphImage> image;
        std::list<Key>::iterator lru;
    };

    GlyphImage outline_image(std::uint32_t glyph, int stroke_width) const;
    GlyphImage render_outline(std::uint32_t glyph, int stroke_width) const;
    // This face's glyphs kept between runs, found when first asked; null when none can be kept.
    KeptGlyphs* kept_glyphs() const;
    GlyphImage render_colour(std::uint32_t glyph, int stroke_width) const;

    std::shared_ptr<const FontFile> file_;
    int pixel_size_ = 0;
    int ascender_ = 0;
    int line_height_ = 0;
    std::int64_t middle_26_6_ = 0;
    double bitmap_scale_ = 1.0;  // pixel size over the chosen strike's size, for colour bitmaps
    FT_SizeRec_* ft_size_ = nullptr;
    hb_font_t* hb_font_ = nullptr;

    mutable std::mutex cache_mutex_;
    mutable std::unordered_map<Key, Entry> cache_;
    mutable std::list<Key> lru_;  // most recent first
    mutable std::size_t cache_bytes_ = 0;
    mutable std::unordered_map<std::uint32_t, PixelRect> bounds_;  // unstroked, under cache_mutex_
    mutable std::once_flag kept_once_;
    mutable std::shared_ptr<KeptGlyphs> kept_;
};

}  // namespace lt
