#include "render/font_face.h"

#include "program_version.h"
#include "render/font_answers.h"
#include "render/kept_glyphs.h"
#include "render/render_error.h"
#include "render/strike_scale.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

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

// A stroker of this thread's own, made when the thread first strokes a glyph.
FT_Stroker thread_stroker() {
    struct Held {
        FT_Stroker stroker = nullptr;
        Held() {
            if (!freetype().lib || FT_Stroker_New(freetype().lib, &stroker) != 0) stroker = nullptr;
        }
        ~Held() {
            if (stroker) FT_Stroker_Done(stroker);
        }
    };
    thread_local Held held;
    return held.stroker;
}

// A glyph or table needed now that the file, changed on disk since the face was opened, no
// longer holds.
std::string bytes_gone(const FontLocation& where) {
    return QStringLiteral("无法读取字体：%1（文件在使用中已改变或被截短）").arg(where.path).toStdString();
}

// The smallest rectangle inside the mask that holds all its non-zero values (empty for none).
PixelRect ink_rect(const Mask& m) {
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
    return {m.rect.x0 + x0, y0, m.rect.x0 + x1, y1};
}

Mask cut(const Mask& m, const PixelRect& r) {
    Mask out(r);
    for (int y = r.y0; y < r.y1; ++y) std::copy_n(m.row(y) + (r.x0 - m.rect.x0), r.width(), out.row(y));
    return out;
}

Mask trimmed(const Mask& m) {
    const PixelRect r = ink_rect(m);
    return r.empty() ? Mask{} : cut(m, r);
}

// The shape widened by `by` pixels all round: each pixel takes the largest value within a disc
// of that radius, the disc's rim antialiased.
Mask widened(const Mask& m, int by) {
    if (m.rect.empty() || by <= 0) return m;
    Mask out(m.rect.expanded(by + 1));
    const int reach = by + 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const double weight = std::clamp(by + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
            if (weight <= 0) continue;
            const auto w = static_cast<unsigned>(std::lround(weight * 256));
            for (int y = m.rect.y0; y < m.rect.y1; ++y) {
                const std::uint8_t* s = m.row(y);
                std::uint8_t* d = out.row(y + dy) + (m.rect.x0 + dx - out.rect.x0);
                for (int x = 0; x < m.rect.width(); ++x)
                    d[x] = std::max(d[x], static_cast<std::uint8_t>((s[x] * w) >> 8));
            }
        }
    return trimmed(out);
}

// Whether the face has the table, asked of FreeType by its length: a CJK font's character map is
// tens of kilobytes that HarfBuzz reads when it first shapes, not to be read twice.
bool has_table(FT_Face face, hb_tag_t tag) {
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

constexpr hb_tag_t CMAP = HB_TAG('c', 'm', 'a', 'p');

}  // namespace

FontFile::FontFile(const FontLocation& where) : location_(where) {
    FreeTypeLibrary& ft = freetype();
    if (!ft.lib) throw RenderError("FreeType 无法初始化");
    stream_ = std::make_unique<FontStream>(where);
    auto fail = [&] {
        release();
        throw RenderError(font_load_failure(where));
    };
    {
        std::lock_guard lock(ft.open_close);
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = stream_->ft_stream();
        if (FT_Open_Face(ft.lib, &args, where.index, &ft_face_) != 0) ft_face_ = nullptr;
    }
    if (!ft_face_) fail();
    colour_bitmaps_ = FT_HAS_COLOR(ft_face_) && FT_HAS_FIXED_SIZES(ft_face_) && !FT_IS_SCALABLE(ft_face_);
    // Bitmap-only faces in one colour (BDF, PCF) cannot be drawn at any size.
    if (!FT_IS_SCALABLE(ft_face_) && !colour_bitmaps_) fail();
    make_hb_face();
    if (!hb_face_) fail();
}

// HarfBuzz's tables, read through FreeType as hb_ft_face_create would, but under the face's
// lock: FreeType's stream is shared with the glyph loads of other threads. FreeType also
// unpacks the tables of a compressed web font here. A table is read once; HarfBuzz keeps it.
hb_blob_t* FontFile::reference_table(hb_face_t*, unsigned tag, void* user_data) {
    auto* file = static_cast<FontFile*>(user_data);
    auto lock = file->lock();
    FT_Face face = file->ft_face_;
    FT_ULong length = 0;
    // Tag 0 would be the whole file, which shaping never needs.
    if (!face || tag == 0 || FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) {
        if (file->stream_->take_refusal()) file->tables_gone_ = true;
        return nullptr;
    }
    auto* bytes = static_cast<FT_Byte*>(std::malloc(length));  // not zero-filled: read over whole
    if (!bytes) return nullptr;
    if (FT_Load_Sfnt_Table(face, tag, 0, bytes, &length) != 0) {
        std::free(bytes);
        if (file->stream_->take_refusal()) file->tables_gone_ = true;
        return nullptr;
    }
    return hb_blob_create(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(length), HB_MEMORY_MODE_WRITABLE,
                          bytes, std::free);
}

void FontFile::make_hb_face() {
    hb_face_t* face = hb_face_create_for_tables(&FontFile::reference_table, this, nullptr);
    hb_face_set_upem(face, ft_face_->units_per_EM);
    hb_face_set_glyph_count(face, static_cast<unsigned>(ft_face_->num_glyphs));
    if (!has_table(ft_face_, CMAP)) {  // no character map HarfBuzz could read (Type 1 and the like)
        hb_face_destroy(face);
        return;
    }
    hb_face_make_immutable(face);
    hb_face_ = face;
}

void FontFile::throw_if_bytes_gone() const {
    if (stream_->take_refusal()) throw RenderError(bytes_gone(location_));
}

void FontFile::throw_if_tables_gone() const {
    if (tables_gone_) throw RenderError(bytes_gone(location_));
}

const std::string& FontFile::state() const { return stream_->state(); }

std::uint64_t FontFile::read_bytes() const {
    auto hold = lock();
    return stream_->read_bytes();
}

FontFile::~FontFile() { release(); }

void FontFile::release() {
    if (hb_face_) hb_face_destroy(hb_face_);
    hb_face_ = nullptr;
    {
        std::lock_guard lock(freetype().open_close);
        if (ft_face_) FT_Done_Face(ft_face_);
        ft_face_ = nullptr;
    }
}

FontFace::FontFace(std::shared_ptr<const FontFile> file, int pixel_size)
    : file_(std::move(file)), pixel_size_(pixel_size) {
    {
        auto lock = file_->lock();
        FT_Face face = file_->ft_face();
        if (FT_New_Size(face, &ft_size_) != 0) throw RenderError(font_load_failure(file_->location()));
        bool sized = pixel_size >= 1 && FT_Activate_Size(ft_size_) == 0;
        if (sized && file_->colour_bitmaps()) {
            // The smallest strike at least as large as asked, else the largest; scaled when drawn.
            int best = -1;
            for (int i = 0; i < face->num_fixed_sizes; ++i) {
                const FT_Pos ppem = face->available_sizes[i].y_ppem;
                const FT_Pos best_ppem = best < 0 ? 0 : face->available_sizes[best].y_ppem;
                const bool big_enough = ppem >= FT_Pos{pixel_size} * 64;
                const bool best_big = best >= 0 && best_ppem >= FT_Pos{pixel_size} * 64;
                if (best < 0 || (big_enough && (!best_big || ppem < best_ppem)) || (!big_enough && !best_big && ppem > best_ppem))
                    best = i;
            }
            sized = best >= 0 && FT_Select_Size(face, best) == 0 && face->available_sizes[best].y_ppem > 0;
            if (sized) bitmap_scale_ = pixel_size * 64.0 / static_cast<double>(face->available_sizes[best].y_ppem);
        } else if (sized) {
            sized = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) == 0;
        }
        if (!sized) {
            FT_Done_Size(ft_size_);
            throw RenderError(font_load_failure(file_->location()));
        }
        const FT_Size_Metrics& m = ft_size_->metrics;
        const auto asc = static_cast<std::int64_t>(std::llround(static_cast<double>(m.ascender) * bitmap_scale_));
        const auto desc = static_cast<std::int64_t>(std::llround(static_cast<double>(m.descender) * bitmap_scale_));
        ascender_ = static_cast<int>(asc >> 6);
        line_height_ = static_cast<int>((asc - desc) >> 6);
        middle_26_6_ = (asc + desc) / 2;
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
    const bool found = hb_font_get_nominal_glyph(hb_font_, c, &g);
    file_->throw_if_tables_gone();
    return found ? g : 0;
}

PixelRect FontFace::glyph_bounds(std::uint32_t glyph, int stroke_width) const {
    std::optional<PixelRect> known;
    {
        std::lock_guard lock(cache_mutex_);
        if (auto it = bounds_.find(glyph); it != bounds_.end()) known = it->second;
    }
    if (!known) {
        PixelRect r;
        if (colour()) {
            hb_glyph_extents_t e{};
            if (hb_font_get_glyph_extents(hb_font_, glyph, &e) && e.width != 0 && e.height != 0) {
                // The scaled bitmap may spread a pixel beyond the scaled metrics on each side.
                const double x0 = e.x_bearing / 64.0, top = -e.y_bearing / 64.0;
                const double x1 = x0 + e.width / 64.0, bottom = top - e.height / 64.0;
                r = {static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(top)) - 2,
                     static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(bottom)) + 2};
            }
        } else if (KeptGlyphs* kept = kept_glyphs(); const auto kept_bounds = kept ? kept->bounds(glyph) : std::nullopt) {
            r = *kept_bounds;
        } else {
            auto lock = file_->lock();
            FT_Face face = file_->ft_face();
            const bool loaded = FT_Activate_Size(ft_size_) == 0 &&
                                FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
            if (!loaded) file_->throw_if_bytes_gone();
            if (loaded && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0) {
                FT_BBox b{};
                FT_Outline_Get_CBox(&face->glyph->outline, &b);
                r = {static_cast<int>((b.xMin >> 6) - 1), static_cast<int>(-((b.yMax + 63) >> 6) - 1),
                     static_cast<int>(((b.xMax + 63) >> 6) + 1), static_cast<int>(-(b.yMin >> 6) + 1)};
            }
            if (kept && loaded) kept->add_bounds(glyph, r);
        }
        std::lock_guard lock(cache_mutex_);
        if (bounds_.size() > 65536) bounds_.clear();
        bounds_.emplace(glyph, r);
        known = r;
    }
    return known->expanded(std::max(0, stroke_width) + 1);
}

std::shared_ptr<const GlyphImage> FontFace::glyph_image(std::uint32_t glyph, int stroke_width) const {
    stroke_width = std::max(0, stroke_width);
    const Key key = (static_cast<Key>(glyph) << 32) | static_cast<std::uint32_t>(stroke_width);
    {
        std::lock_guard lock(cache_mutex_);
        if (auto it = cache_.find(key); it != cache_.end()) {
            lru_.splice(lru_.begin(), lru_, it->second.lru);
            return it->second.image;
        }
    }
    auto image = std::make_shared<const GlyphImage>(colour() ? render_colour(glyph, stroke_width)
                                                             : outline_image(glyph, stroke_width));
    const std::size_t bytes = image->mask.px.size() + image->colour.size() + sizeof(GlyphImage);

    std::lock_guard lock(cache_mutex_);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.image;  // another thread was quicker
    lru_.push_front(key);
    cache_.emplace(key, Entry{image, lru_.begin()});
    cache_bytes_ += bytes;
    while (cache_bytes_ > GLYPH_CACHE_BYTES && lru_.size() > 1) {
        auto old = cache_.find(lru_.back());
        cache_bytes_ -= old->second.image->mask.px.size() + old->second.image->colour.size() + sizeof(GlyphImage);
        cache_.erase(old);
        lru_.pop_back();
    }
    return image;
}

std::shared_ptr<const Mask> FontFace::glyph_mask(std::uint32_t glyph, int stroke_width) const {
    auto image = glyph_image(glyph, stroke_width);
    return {image, &image->mask};
}

KeptGlyphs* FontFace::kept_glyphs() const {
    std::call_once(kept_once_, [this] {
        const FontLocation& where = file_->location();
        const std::string path = where.path.toStdString();
        const QString answers = font_answers_file();
        // A path that would break the head's lines cannot head a file that reads back as written.
        if (file_->state().empty() || answers.isEmpty() || path.find('\n') != std::string::npos) return;
        FT_Int major = 0, minor = 0, patch = 0;
        FT_Library_Version(freetype().lib, &major, &minor, &patch);
        // The number after the name goes up whenever render_outline draws a glyph differently
        // (other load flags, stroke or trimming), so that no image drawn the old way passes for
        // one drawn now, even between two builds of the same version.
        std::string head = "title-sticker glyphs\t2\nprogram\t" LT_VERSION "\nfreetype\t" + std::to_string(major) + "." +
                           std::to_string(minor) + "." + std::to_string(patch) + "\nfont\t" + path + "\nface\t" +
                           std::to_string(where.index) + "\nsize\t" + std::to_string(pixel_size_) + "\nstate\t" +
                           file_->state() + "\n";
        const QByteArray name = QCryptographicHash::hash(
            QStringLiteral("%1\n%2\n%3").arg(where.path).arg(where.index).arg(pixel_size_).toUtf8(), QCryptographicHash::Sha1);
        kept_ = registered_kept_glyphs(QFileInfo(answers).path() + QStringLiteral("/glyphs"), QString::fromLatin1(name.toHex()),
                                       std::move(head));
    });
    return kept_.get();
}

// An outline glyph's image as kept from an earlier run, else drawn now and kept for the next.
GlyphImage FontFace::outline_image(std::uint32_t glyph, int stroke_width) const {
    KeptGlyphs* kept = kept_glyphs();
    if (kept) {
        if (std::optional<Mask> m = kept->image(glyph, stroke_width)) return {std::move(*m), {}};
    }
    GlyphImage image = render_outline(glyph, stroke_width);
    // An empty image may stand for a failure that another run would not meet; it costs little.
    if (kept && !image.mask.rect.empty()) kept->add_image(glyph, stroke_width, image.mask);
    return image;
}

// What this draws is kept between runs: a change to it raises the number in kept_glyphs' head.
GlyphImage FontFace::render_outline(std::uint32_t glyph, int stroke_width) const {
    FT_Glyph g = nullptr;
    {
        auto lock = file_->lock();
        FT_Face face = file_->ft_face();
        if (FT_Activate_Size(ft_size_) != 0) return {};
        // Unhinted outlines keep the drawn shapes at any size; embedded bitmaps would not stroke.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
            file_->throw_if_bytes_gone();
            return {};
        }
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
        if (FT_Get_Glyph(face->glyph, &g) != 0) return {};
    }
    // The outline is a copy of our own now: stroking and rasterising it, most of a glyph's cost,
    // go on outside the lock, so threads drawing with the same file do not wait for each other.
    if (stroke_width > 0) {
        FT_Stroker stroker = thread_stroker();
        if (!stroker) {
            FT_Done_Glyph(g);
            return {};
        }
        // The outer border of the stroked outline encloses the glyph widened all round.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(stroke_width) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        if (FT_Glyph_StrokeBorder(&g, stroker, 0, 1) != 0) {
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
    return {trimmed(m), {}};
}

GlyphImage FontFace::render_colour(std::uint32_t glyph, int stroke_width) const {
    std::vector<std::uint8_t> scaled;  // straight RGBA, (x1 - x0) * 4 bytes a row
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    {
        auto lock = file_->lock();
        FT_Face face = file_->ft_face();
        if (FT_Activate_Size(ft_size_) != 0) return {};
        if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) {
            file_->throw_if_bytes_gone();
            return {};
        }
        const FT_Bitmap& bm = face->glyph->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0 || bm.pitch <= 0) return {};
        // The strike scaled to the pixel size on its premultiplied pixels, so that transparent
        // edges take no dark fringe.
        const double s = bitmap_scale_;
        const int left = face->glyph->bitmap_left, top = face->glyph->bitmap_top;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        x0 = static_cast<int>(std::floor(left * s));
        y0 = static_cast<int>(std::floor(-top * s));
        x1 = std::max(x0 + 1, static_cast<int>(std::ceil((left + w) * s)));
        y1 = std::max(y0 + 1, static_cast<int>(std::ceil((-top + h) * s)));
        scaled = scale_strike(bm.buffer, w, h, bm.pitch, x1 - x0, y1 - y0);
    }
    if (scaled.empty()) return {};
    const auto scaled_row = [&](int y) { return scaled.data() + static_cast<std::size_t>(y - y0) * (x1 - x0) * 4; };
    Mask alpha(PixelRect{x0, y0, x1, y1});
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src = scaled_row(y);
        std::uint8_t* a = alpha.row(y);
        for (int x = 0; x < x1 - x0; ++x) a[x] = src[4 * x + 3];
    }
    if (stroke_width > 0) return {widened(alpha, stroke_width), {}};
    const PixelRect ink = ink_rect(alpha);
    if (ink.empty()) return {};
    GlyphImage out{cut(alpha, ink), std::vector<std::uint8_t>(static_cast<std::size_t>(ink.width()) * ink.height() * 4)};
    for (int y = ink.y0; y < ink.y1; ++y)
        std::copy_n(scaled_row(y) + 4 * (ink.x0 - x0), 4 * ink.width(),
                    out.colour.data() + static_cast<std::size_t>(y - ink.y0) * ink.width() * 4);
    return out;
}

}  // namespace lt
