#pragma once
// Loaded fonts: one face of a font file (FreeType outlines and stroker, HarfBuzz face), shared by
// every pixel size loaded from it, and the face at one size with its bounded cache of glyph
// coverage masks.

#include "render/font.h"
#include "render/pixel_ops.h"

#include <QFile>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

struct FT_FaceRec_;
struct FT_SizeRec_;
struct FT_StrokerRec_;
struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace lt {

// One face of a font file. FreeType faces are not thread-safe, so every use of the outlines goes
// through lock(); the HarfBuzz face is immutable and needs no lock.
class FontFile {
public:
    // Throws RenderError when the file cannot be opened as a font.
    explicit FontFile(const FontLocation& where);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const FontLocation& location() const { return location_; }
    hb_face_t* hb_face() const { return hb_face_; }
    std::unique_lock<std::mutex> lock() const { return std::unique_lock(mutex_); }
    FT_FaceRec_* ft_face() const { return ft_face_; }            // with the lock held
    FT_StrokerRec_* stroker() const { return stroker_; }         // with the lock held

private:
    FontLocation location_;
    std::unique_ptr<QFile> mapped_;  // the file mapped once, read-only, by FreeType and HarfBuzz
    hb_blob_t* bytes_ = nullptr;
    FT_FaceRec_* ft_face_ = nullptr;
    FT_StrokerRec_* stroker_ = nullptr;
    hb_face_t* hb_face_ = nullptr;
    mutable std::mutex mutex_;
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
    int pixel_size() const { return pixel_size_; }
    // Whole pixels from the top of a line to its baseline, and from one line's top to the next.
    int ascender() const { return ascender_; }
    int line_height() const { return line_height_; }

    // Immutable, so several threads may shape with it at once.
    hb_font_t* hb_font() const { return hb_font_; }
    // The glyph the character map gives for c, 0 when the face has none.
    std::uint32_t nominal_glyph(char32_t c) const;

    // The glyph's coverage with its origin on the baseline at (0, 0), trimmed to its ink (an
    // empty mask for a blank glyph). A stroke width above 0 widens the shape by that many pixels
    // all round, with round joins and caps.
    std::shared_ptr<const Mask> glyph_mask(std::uint32_t glyph, int stroke_width) const;

    // Bytes of glyph masks one size keeps; the least recently used go first beyond it.
    static constexpr std::size_t GLYPH_CACHE_BYTES = 8u << 20;

private:
    using Key = std::uint64_t;
    struct Entry {
        std::shared_ptr<const Mask> mask;
        std::list<Key>::iterator lru;
    };

    Mask render_glyph(std::uint32_t glyph, int stroke_width) const;

    std::shared_ptr<const FontFile> file_;
    int pixel_size_ = 0;
    int ascender_ = 0;
    int line_height_ = 0;
    FT_SizeRec_* ft_size_ = nullptr;
    hb_font_t* hb_font_ = nullptr;

    mutable std::mutex cache_mutex_;
    mutable std::unordered_map<Key, Entry> cache_;
    mutable std::list<Key> lru_;  // most recent first
    mutable std::size_t cache_bytes_ = 0;
};

}  // namespace lt
