#include "render/font_face.h"

#include "render/render_error.h"

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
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

QString load_failure(const FontLocation& where) {
    return QStringLiteral("无法加载字体：%1").arg(where.path);
}

// The smallest part of the mask that holds all its non-zero values.
Mask trimmed(const Mask& m) {
    int x0 = m.rect.x1, x1 = m.rect.x0, y0 = m.rect.y1, y1 = m.rect.y0;
    for (int y = m.rect.y0; y < m.rect.y1; ++y) {
        const std::uint8_t* r = m.row(y);
        for (int x = m.rect.x0; x < m.rect.x1; ++x) {
            if (r[x - m.rect.x0] == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
    }
    Mask out(PixelRect{x0, y0, x1, y1});
    for (int y = out.rect.y0; y < out.rect.y1; ++y)
        std::copy_n(m.row(y) + (out.rect.x0 - m.rect.x0), out.rect.width(), out.row(y));
    return out;
}

// Per-pixel maximum of two masks over the union of their rectangles.
Mask united(const Mask& a, const Mask& b) {
    Mask out(a.rect.united(b.rect));
    for (const Mask* src : {&a, &b}) {
        for (int y = src->rect.y0; y < src->rect.y1; ++y) {
            const std::uint8_t* s = src->row(y);
            std::uint8_t* d = out.row(y) + (src->rect.x0 - out.rect.x0);
            for (int i = 0; i < src->rect.width(); ++i) d[i] = std::max(d[i], s[i]);
        }
    }
    return out;
}

}  // namespace

FontFace::FontFace(const FontLocation& where, int pixel_size) : location_(where), pixel_size_(pixel_size) {
    FreeTypeLibrary& ft = freetype();
    if (!ft.lib) throw RenderError("FreeType 无法初始化");
    const QByteArray file = QFile::encodeName(where.path);
    {
        std::lock_guard lock(ft.open_close);
        if (FT_New_Face(ft.lib, file.constData(), where.index, &ft_face_) != 0) {
            ft_face_ = nullptr;
            throw RenderError(load_failure(where).toStdString());
        }
    }
    auto fail = [&] {
        std::lock_guard lock(ft.open_close);
        FT_Done_Face(ft_face_);
        ft_face_ = nullptr;
        throw RenderError(load_failure(where).toStdString());
    };
    if (pixel_size < 1 || FT_Set_Pixel_Sizes(ft_face_, 0, static_cast<FT_UInt>(pixel_size)) != 0) fail();
    const FT_Size_Metrics& m = ft_face_->size->metrics;
    ascender_ = static_cast<int>(m.ascender >> 6);
    line_height_ = static_cast<int>((m.ascender - m.descender) >> 6);

    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.constData());
    if (!blob) fail();
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(where.index));
    hb_blob_destroy(blob);
    hb_font_ = hb_font_create(face);
    hb_face_destroy(face);
    hb_font_set_scale(hb_font_, pixel_size * 64, pixel_size * 64);
    hb_font_make_immutable(hb_font_);
}

FontFace::~FontFace() {
    if (hb_font_) hb_font_destroy(hb_font_);
    if (stroker_) FT_Stroker_Done(stroker_);
    if (ft_face_) {
        std::lock_guard lock(freetype().open_close);
        FT_Done_Face(ft_face_);
    }
}

std::uint32_t FontFace::nominal_glyph(char32_t c) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(hb_font_, c, &g) ? g : 0;
}

std::shared_ptr<const Mask> FontFace::glyph_mask(std::uint32_t glyph, int stroke_width) const {
    std::lock_guard lock(mutex_);
    return glyph_mask_locked(glyph, std::max(0, stroke_width));
}

std::shared_ptr<const Mask> FontFace::glyph_mask_locked(std::uint32_t glyph, int stroke_width) const {
    const Key key = (static_cast<Key>(glyph) << 32) | static_cast<std::uint32_t>(stroke_width);
    if (auto it = cache_.find(key); it != cache_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.mask;
    }

    Mask m = render_glyph(glyph, stroke_width);
    // The stroker draws a band along the outline; with the glyph itself it makes the widened shape.
    if (stroke_width > 0) m = united(m, *glyph_mask_locked(glyph, 0));
    auto mask = std::make_shared<const Mask>(trimmed(m));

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
    // Unhinted outlines keep the drawn shapes at any size; embedded bitmaps would not stroke.
    if (FT_Load_Glyph(ft_face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return {};
    if (ft_face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(ft_face_->glyph, &g) != 0) return {};
    if (stroke_width > 0) {
        if (!stroker_ && FT_Stroker_New(freetype().lib, &stroker_) != 0) stroker_ = nullptr;
        if (!stroker_) {
            FT_Done_Glyph(g);
            throw RenderError("FreeType 无法描边");
        }
        FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(stroke_width) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        if (FT_Glyph_Stroke(&g, stroker_, 1) != 0) {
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
