#include "render/font_face.h"

#include "render/render_error.h"

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_SIZES_H
#include FT_STROKER_H
#include <hb.h>

#include <algorithm>

namespace lt {

namespace {

// One FreeType library for the process. Faces may be used on different threads at once as long
// as opening and closing faces is serialised, which this lock does.
struct FreeTypeLibrary {
    FT_Library lib = nullptr;
    std::mutex open_close;
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
};

// Never destroyed: cached faces may outlive any static at exit, and they need the library.
FreeTypeLibrary& freetype() {
    static auto* ft = new FreeTypeLibrary;
    return *ft;
}

std::string load_failure(const FontLocation& where) {
    return QStringLiteral("无法加载字体：%1").arg(where.path).toStdString();
}

// The smallest part of the mask that holds all its non-zero values.
Mask trimmed(const Mask& m) {
    const int w = m.rect.width();
    auto blank_row = [&](int y) {
        const std::uint8_t* r = m.row(y);
        return std::all_of(r, r + w, [](std::uint8_t v) { return v == 0; });
    };
    int y0 = m.rect.y0, y1 = m.rect.y1;
    while (y0 < y1 && blank_row(y0)) ++y0;
    while (y1 > y0 && blank_row(y1 - 1)) --y1;
    int x0 = w, x1 = 0;  // relative to the mask's left edge
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* r = m.row(y);
        int a = 0;
        while (a < x0 && r[a] == 0) ++a;
        x0 = a;
        int b = w;
        while (b > x1 && r[b - 1] == 0) --b;
        x1 = b;
    }
    if (y0 >= y1 || x0 >= x1) return {};
    Mask out(PixelRect{m.rect.x0 + x0, y0, m.rect.x0 + x1, y1});
    for (int y = y0; y < y1; ++y) std::copy_n(m.row(y) + x0, x1 - x0, out.row(y));
    return out;
}

}  // namespace

FontFile::FontFile(const FontLocation& where) : location_(where) {
    FreeTypeLibrary& ft = freetype();
    if (!ft.lib) throw RenderError("FreeType 无法初始化");
    // HarfBuzz copies any table it has to mend instead of writing into the shared mapping.
    mapped_ = std::make_unique<QFile>(where.path);
    const uchar* data = nullptr;
    if (mapped_->open(QIODevice::ReadOnly) && mapped_->size() > 0 && mapped_->size() < (qint64{1} << 31))
        data = mapped_->map(0, mapped_->size());
    if (!data) throw RenderError(load_failure(where));
    const auto length = static_cast<unsigned>(mapped_->size());
    bytes_ = hb_blob_create(reinterpret_cast<const char*>(data), length, HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    std::lock_guard lock(ft.open_close);
    if (FT_New_Memory_Face(ft.lib, data, static_cast<FT_Long>(length), where.index, &ft_face_) != 0) {
        hb_blob_destroy(bytes_);
        throw RenderError(load_failure(where));
    }
    if (FT_Stroker_New(ft.lib, &stroker_) != 0) {
        FT_Done_Face(ft_face_);
        hb_blob_destroy(bytes_);
        throw RenderError(load_failure(where));
    }
    hb_face_ = hb_face_create(bytes_, static_cast<unsigned>(where.index));
    hb_face_make_immutable(hb_face_);
}

FontFile::~FontFile() {
    hb_face_destroy(hb_face_);
    {
        std::lock_guard lock(freetype().open_close);
        FT_Stroker_Done(stroker_);
        FT_Done_Face(ft_face_);
    }
    hb_blob_destroy(bytes_);
}

FontFace::FontFace(std::shared_ptr<const FontFile> file, int pixel_size)
    : file_(std::move(file)), pixel_size_(pixel_size) {
    {
        auto lock = file_->lock();
        FT_Face face = file_->ft_face();
        if (FT_New_Size(face, &ft_size_) != 0) throw RenderError(load_failure(file_->location()));
        if (pixel_size < 1 || FT_Activate_Size(ft_size_) != 0 ||
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
            FT_Done_Size(ft_size_);
            throw RenderError(load_failure(file_->location()));
        }
        const FT_Size_Metrics& m = ft_size_->metrics;
        ascender_ = static_cast<int>(m.ascender >> 6);
        line_height_ = static_cast<int>((m.ascender - m.descender) >> 6);
    }
    hb_font_ = hb_font_create(file_->hb_face());
    hb_font_set_scale(hb_font_, pixel_size * 64, pixel_size * 64);
    hb_font_make_immutable(hb_font_);
}

FontFace::~FontFace() {
    hb_font_destroy(hb_font_);
    auto lock = file_->lock();
    FT_Done_Size(ft_size_);
}

std::uint32_t FontFace::nominal_glyph(char32_t c) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(hb_font_, c, &g) ? g : 0;
}

std::shared_ptr<const Mask> FontFace::glyph_mask(std::uint32_t glyph, int stroke_width) const {
    stroke_width = std::max(0, stroke_width);
    const Key key = (static_cast<Key>(glyph) << 32) | static_cast<std::uint32_t>(stroke_width);
    {
        std::lock_guard lock(cache_mutex_);
        if (auto it = cache_.find(key); it != cache_.end()) {
            lru_.splice(lru_.begin(), lru_, it->second.lru);
            return it->second.mask;
        }
    }
    auto mask = std::make_shared<const Mask>(trimmed(render_glyph(glyph, stroke_width)));

    std::lock_guard lock(cache_mutex_);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.mask;  // another thread was quicker
    lru_.push_front(key);
    cache_.emplace(key, Entry{mask, lru_.begin()});
    cache_bytes_ += mask->px.size() + sizeof(Mask);
    while (cache_bytes_ > GLYPH_CACHE_BYTES && lru_.size() > 1) {
        auto old = cache_.find(lru_.back());
        cache_bytes_ -= old->second.mask->px.size() + sizeof(Mask);
        cache_.erase(old);
        lru_.pop_back();
    }
    return mask;
}

Mask FontFace::render_glyph(std::uint32_t glyph, int stroke_width) const {
    auto lock = file_->lock();
    FT_Face face = file_->ft_face();
    if (FT_Activate_Size(ft_size_) != 0) return {};
    // Unhinted outlines keep the drawn shapes at any size; embedded bitmaps would not stroke.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return {};
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(face->glyph, &g) != 0) return {};
    if (stroke_width > 0) {
        // The outer border of the stroked outline encloses the glyph widened all round.
        FT_Stroker_Set(file_->stroker(), static_cast<FT_Fixed>(stroke_width) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        if (FT_Glyph_StrokeBorder(&g, file_->stroker(), 0, 1) != 0) {
            FT_Done_Glyph(g);
            return {};
        }
    }
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(g);
        return {};
    }
    const auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
    const FT_Bitmap& bm = bg->bitmap;
    Mask m;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        m = Mask(PixelRect{bg->left, -bg->top, bg->left + w, -bg->top + h});
        for (int y = 0; y < h; ++y) {
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            std::copy_n(src, w, m.row(m.rect.y0 + y));
        }
    }
    FT_Done_Glyph(g);
    return m;
}

}  // namespace lt
