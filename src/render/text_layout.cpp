/*
 * Turns text into glyphs on whole pixels, then measures and draws them. layout_text cuts each line
 * into grapheme clusters, has a FaceChooser pick a face for each, shapes neighbours that share a
 * face in one go, and aligns the lines once the widest is known. Glyphs refer to faces by index
 * into the font list that the chooser builds and the TextBlock takes over. The block computes
 * bounds, glyph images and ink on first request and keeps them by stroke width; const methods fill
 * these caches, so even a measurement changes the block.
 */
#include "render/text_layout.h"

#include "render/font_face.h"
#include "render/font_fallback.h"
#include "render/vertical_text.h"

#include <QTextBoundaryFinder>

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace lt {

namespace {

constexpr hb_tag_t VERT = HB_TAG('v', 'e', 'r', 't');

// Pixel positions are held within this distance of the block position: far beyond any canvas,
// and small enough that rectangles around them never overflow.
constexpr std::int64_t FAR = std::int64_t{1} << 28;

struct ShapedGlyph {
    std::uint32_t glyph;
    std::int64_t x, y;  // 26.6 pixels from the line's start on the baseline, y upward
    int font;
};

// One line while its runs are appended; advance is the pen position where the next run starts.
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    std::int64_t advance = 0;  // 26.6 pixels, summed in 64 bits: long lines overflow 32
};

// Shapes one run of characters with one face and appends it to the line.
void shape_run(const FontFace& face, const std::vector<char32_t>& chars, bool vertical_forms, int font,
               std::int64_t y_shift, ShapedLine& line, std::int64_t tracking_26_6 = 0) {
    if (chars.empty()) return;
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(chars.data()), static_cast<int>(chars.size()), 0,
                        static_cast<int>(chars.size()));
    // The direction guessed from the script is a horizontal one, in vertical text too: "vert" only
    // swaps glyphs, and the pen moves by x_advance alone.
    hb_buffer_guess_segment_properties(buf);
    const hb_feature_t vert{VERT, 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(face.hb_font(), buf, vertical_forms ? &vert : nullptr, vertical_forms ? 1 : 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    line.glyphs.reserve(line.glyphs.size() + n);
    for (unsigned i = 0; i < n; ++i) {
        // A new cluster after anything already on the line starts one tracking further on.
        const bool new_cluster = i == 0 ? !line.glyphs.empty() : info[i].cluster != info[i - 1].cluster;
        // Added before the glyph is stored, so the gap lies in front of it. Glyphs sharing a
        // cluster, such as a letter and its mark, stay together. With tracking at 128 (2 pixels),
        // a line of three clusters grows by 256.
        if (new_cluster) line.advance += tracking_26_6;
        line.glyphs.push_back({info[i].codepoint, line.advance + pos[i].x_offset, pos[i].y_offset + y_shift, font});
        line.advance += pos[i].x_advance;
    }
    // Frees info and pos too, which point into the buffer; it comes before the check below because
    // that may throw.
    hb_buffer_destroy(buf);
    // A table HarfBuzz could not read because the file changed would have shaped wrongly.
    face.file()->throw_if_tables_gone();
}

// The character to shape in vertical text: the character itself when the font's "vert" feature
// replaces its glyph (or the font has no presentation form for it), else its presentation form.
char32_t vertical_character(const FontFace& face, char32_t c) {
    const char32_t form = vertical_presentation_form(c);
    if (form == 0 || face.nominal_glyph(form) == 0) return c;
    const std::uint32_t plain = face.nominal_glyph(c);
    // When the font lacks the plain character, the trial is skipped and the form is used, since
    // its glyph is known to exist.
    if (plain != 0) {
        ShapedLine alone;
        shape_run(face, {c}, true, 0, 0, alone);
        // One different glyph means "vert" worked, and the plain character is kept because shaping
        // the real run will substitute it again. An unchanged glyph or several glyphs lead to the
        // presentation form.
        if (alone.glyphs.size() == 1 && alone.glyphs.front().glyph != plain) return c;
    }
    return form;
}

// Rounds to the nearest pixel with halves going up: 96 (1.5) gives 2 and -96 gives -1. The clamp
// is done on the double, since converting one outside int's range is undefined.
int to_pixels(double v_26_6) {
    const double px = std::floor(v_26_6 / 64.0 + 0.5);
    return static_cast<int>(std::clamp(px, static_cast<double>(-FAR), static_cast<double>(FAR)));
}

// One face must have the whole cluster, so that a base and its marks are never split between
// faces; characters that need no glyph do not count against it.
bool covers(const FontFace& face, const std::u32string& cluster) {
    return std::all_of(cluster.begin(), cluster.end(),
                       [&](char32_t c) { return needs_no_glyph(c) || face.nominal_glyph(c) != 0; });
}

// Picks the face of each character cluster: the chosen font, then the installed faces in order;
// emoji take a colour face first.
class FaceChooser {
public:
    // The chosen font is index 0, which choose returns as its default and first_covering and open
    // read through front().
    explicit FaceChooser(const Font& chosen) { fonts.push_back(chosen); }

    // Returns an index into fonts. Plain text tries the chosen font, then faces without colour,
    // then colour faces; emoji try colour faces, the chosen font, then faces without colour. If
    // none has the cluster, the chosen font draws it and its missing characters are noted in
    // uncovered.
    int choose(const std::u32string& cluster, QString& uncovered) {
        if (std::all_of(cluster.begin(), cluster.end(), needs_no_glyph)) return 0;
        const FontFace& chosen = fonts.front().face();
        const bool emoji = emoji_presentation(cluster);
        // Settles a covered plain cluster before the installed faces are asked for.
        if (!emoji && covers(chosen, cluster)) return 0;
        const auto& faces = fallback_faces();
        if (emoji)
            if (const int f = first_covering(faces, cluster, true); f >= 0) return f;
        // Only emoji can succeed here: a plain cluster that the chosen font covers has already
        // returned.
        if (covers(chosen, cluster)) return 0;
        if (const int f = first_covering(faces, cluster, false); f >= 0) return f;
        if (!emoji)
            if (const int f = first_covering(faces, cluster, true); f >= 0) return f;
        for (char32_t c : cluster) {
            // Judged character by character, so a base letter the chosen font does have is not
            // reported along with its missing mark.
            if (needs_no_glyph(c) || QChar::isSpace(c) || chosen.nominal_glyph(c) != 0) continue;
            const QString ch = QString::fromUcs4(&c, 1);
            if (!uncovered.contains(ch)) uncovered += ch;
        }
        return 0;
    }

    // Glyphs and runs hold indexes into this list, so faces are only appended, never removed or
    // reordered.
    std::vector<Font> fonts;

private:
    int first_covering(const std::vector<FallbackFace>& faces, const std::u32string& cluster, bool colour) {
        for (std::size_t k = 0; k < faces.size(); ++k) {
            // The chosen font's own entry is passed over, as choose tests that font itself.
            if (faces[k].colour != colour || faces[k].where == fonts.front().location()) continue;
            if (!fallback_covers(k, cluster)) continue;
            // The opened face has the last word: if it fails to load or turns out to lack a
            // character, the search goes on.
            if (const int f = open(k, faces[k].where); f >= 0 && covers(fonts[f].face(), cluster)) return f;
        }
        return -1;
    }

    // The face's index in `fonts`, opened at the chosen font's size on first use; -1 when the
    // installed file cannot be loaded.
    int open(std::size_t k, const FontLocation& where) {
        // Failures are remembered as -1 as well, so a broken file is tried and noted once per
        // chooser, not once per cluster.
        if (auto it = opened_.find(k); it != opened_.end()) return it->second;
        int index = -1;
        try {
            fonts.push_back(open_font(where, fonts.front().pixel_size()));
            index = static_cast<int>(fonts.size()) - 1;
        } catch (const std::exception& e) {
            // Skipped: the next installed face that has the character stands in.
            note_skipped_font(where, QString::fromUtf8(e.what()));
        }
        opened_.emplace(k, index);
        return index;
    }

    std::unordered_map<std::size_t, int> opened_;
};

}  // namespace

// The font indexes in glyphs and runs must be valid for fonts; nothing checks them here. No method
// changes the glyphs or fonts afterwards, which is what keeps the cached results valid.
TextBlock::TextBlock(std::vector<Font> fonts, std::vector<PlacedGlyph> glyphs, std::vector<FontRun> runs,
                     QString uncovered, int layout_width)
    : fonts_(std::move(fonts)),
      glyphs_(std::move(glyphs)),
      runs_(std::move(runs)),
      uncovered_(std::move(uncovered)),
      layout_width_(layout_width) {}

TextBlock layout_text(const Font& font, const QString& text, int spacing, Align align, bool vertical_forms,
                      int tracking) {
    const FontFace& primary = font.face();
    FaceChooser chooser(font);
    std::vector<ShapedLine> lines;
    std::vector<FontRun> runs;
    QString uncovered;
    // Empty parts are kept: in "a\n\nb" the blank line has no glyphs but still takes its height,
    // and an empty text is one empty line.
    for (const QString& line_text : text.split(QLatin1Char('\n'))) {
        ShapedLine line;
        // No face has index -1, so the first cluster always counts as a change of face; the flush
        // it causes finds nothing to do.
        int run_font = -1;
        std::vector<char32_t> run_chars;
        QString run_text;
        auto flush = [&] {
            if (run_chars.empty()) return;
            const FontFace& face = chooser.fonts[run_font].face();
            // Vertical titles centre a stand-in face's characters on the line's middle.
            const std::int64_t shift = vertical_forms ? primary.middle_26_6() - face.middle_26_6() : 0;
            // Tracking goes from whole pixels to 26.6, so 3 becomes 192. As the line is passed
            // along, the gap is also added where one run follows another.
            shape_run(face, run_chars, vertical_forms, run_font, shift, line, std::int64_t{tracking} * 64);
            runs.push_back({run_font, run_text});
            run_chars.clear();
            run_text.clear();
        };
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, line_text);
        qsizetype start = 0;
        for (qsizetype end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
            const QString cluster = line_text.mid(start, end - start);
            start = end;
            const std::u32string chars = cluster.toStdU32String();
            const int f = chooser.choose(chars, uncovered);
            // Must come before run_font changes, since flush shapes the collected characters with
            // the old face.
            if (f != run_font) flush();
            run_font = f;
            const FontFace& face = chooser.fonts[f].face();
            for (char32_t c : chars) run_chars.push_back(vertical_forms ? vertical_character(face, c) : c);
            // Keeps the original text, while run_chars may hold presentation forms in its place.
            run_text += cluster;
        }
        flush();
        lines.push_back(std::move(line));
    }
    // Alignment needs the widest line, so no glyph is placed until all lines are shaped.
    std::int64_t widest = 0;
    for (const ShapedLine& l : lines) widest = std::max(widest, l.advance);

    std::vector<PlacedGlyph> placed;
    // Added in 64 bits so that a large spacing cannot overflow; a negative one draws the lines
    // closer.
    const std::int64_t pitch = primary.line_height() + std::int64_t{spacing};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ShapedLine& l = lines[i];
        double start = 0;
        // With a widest line of 1280 and this one at 640, the start is 320, or 5 pixels in.
        if (align == Align::Center) start = static_cast<double>(widest - l.advance) / 2.0;
        else if (align == Align::Right) start = static_cast<double>(widest - l.advance);
        // With an ascender of 20 and a pitch of 30, the third line's baseline is 20 + 2 * 30 = 80
        // pixels down.
        const double baseline = 64.0 * static_cast<double>(primary.ascender() + static_cast<std::int64_t>(i) * pitch);
        // Glyph offsets point up and block positions down, hence the subtraction. The offset is
        // rounded by itself first: 96 becomes 2 pixels, so on a baseline at 80 the glyph stands at
        // 78.
        for (const ShapedGlyph& g : l.glyphs)
            placed.push_back({g.glyph, to_pixels(start + static_cast<double>(g.x)),
                              to_pixels(baseline - 64.0 * std::floor(static_cast<double>(g.y) / 64.0 + 0.5)), g.font});
    }
    return TextBlock(std::move(chooser.fonts), std::move(placed), std::move(runs), std::move(uncovered),
                     to_pixels(static_cast<double>(widest)));
}

// One rectangle per glyph, in glyph order and relative to the block. The reference stays good
// while other widths are added, because std::map does not move its elements.
const std::vector<PixelRect>& TextBlock::bounds(int stroke_width) const {
    auto it = bounds_.find(stroke_width);
    if (it != bounds_.end()) return it->second;
    std::vector<PixelRect> b;
    b.reserve(glyphs_.size());
    for (const PlacedGlyph& g : glyphs_)
        b.push_back(fonts_[g.font].face().glyph_bounds(g.glyph, stroke_width).translated(g.x, g.y));
    return bounds_.emplace(stroke_width, std::move(b)).first->second;
}

const GlyphImage& TextBlock::image(std::size_t i, int stroke_width) const {
    auto& v = images_[stroke_width];
    if (v.empty()) v.resize(glyphs_.size());
    // A null slot means not rasterised yet, so each glyph of the block is asked for at most once
    // per stroke width.
    if (!v[i]) v[i] = fonts_[glyphs_[i].font].face().glyph_image(glyphs_[i].glyph, stroke_width);
    return *v[i];
}

PixelRect TextBlock::ink(int stroke_width) const {
    stroke_width = std::max(0, stroke_width);
    if (auto it = ink_.find(stroke_width); it != ink_.end()) return it->second;
    // Each edge of the ink is found by rasterising glyphs in the order their bounds reach
    // furthest out, stopping at the first whose bounds cannot pass the edge found so far.
    const auto& b = bounds(stroke_width);
    // Glyphs with empty bounds, such as spaces, have no ink to add and are left out.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < glyphs_.size(); ++i)
        if (!b[i].empty()) order.push_back(i);
    PixelRect r;
    auto settle = [&](auto further, auto passes) {
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t c) { return further(b[a], b[c]); });
        for (std::size_t i : order) {
            // The order makes it right to stop: no later glyph reaches further. With left bounds
            // at 0, 3 and 9 and the first glyph's ink starting at 2, the second cannot improve on
            // it. While r is empty nothing is settled, so the loop goes on.
            if (!r.empty() && !passes(b[i])) break;
            const Mask& m = image(i, stroke_width).mask;
            r = r.united(m.rect.translated(glyphs_[i].x, glyphs_[i].y));
        }
    };
    // The four passes share r, so later ones start from the ink already found and may stop at
    // once; an image needed again comes from the cache.
    settle([](const PixelRect& a, const PixelRect& c) { return a.x0 < c.x0; }, [&](const PixelRect& a) { return a.x0 < r.x0; });
    settle([](const PixelRect& a, const PixelRect& c) { return a.y0 < c.y0; }, [&](const PixelRect& a) { return a.y0 < r.y0; });
    settle([](const PixelRect& a, const PixelRect& c) { return a.x1 > c.x1; }, [&](const PixelRect& a) { return a.x1 > r.x1; });
    settle([](const PixelRect& a, const PixelRect& c) { return a.y1 > c.y1; }, [&](const PixelRect& a) { return a.y1 > r.y1; });
    ink_.emplace(stroke_width, r);
    return r;
}

Mask TextBlock::coverage(Point pos, int stroke_width, const PixelRect& clip, bool colour_glyphs) const {
    // bounds and image use the width as given, so a negative one is brought to 0 here to share the
    // unstroked entries.
    stroke_width = std::max(0, stroke_width);
    // The mask is no larger than the ink inside the clip. That ink includes colour glyphs even
    // when they are left out below.
    Mask out(ink(stroke_width).translated(pos.x, pos.y).intersected(clip));
    if (out.rect.empty()) return out;
    const auto& b = bounds(stroke_width);
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        const PlacedGlyph& g = glyphs_[i];
        if (!colour_glyphs && fonts_[g.font].face().colour()) continue;
        if (b[i].translated(pos.x, pos.y).intersected(out.rect).empty()) continue;  // never rasterised
        max_into(out, image(i, stroke_width).mask, pos.x + g.x, pos.y + g.y);
    }
    return out;
}

bool TextBlock::has_colour_glyphs() const {
    return std::any_of(glyphs_.begin(), glyphs_.end(), [&](const PlacedGlyph& g) { return fonts_[g.font].face().colour(); });
}

void TextBlock::paint_colour_glyphs(Layer& layer, Point pos, std::uint8_t alpha) const {
    if (!has_colour_glyphs()) return;
    // Colour glyphs are painted without a stroke, hence width 0 throughout.
    const auto& b = bounds(0);
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        const PlacedGlyph& g = glyphs_[i];
        if (!fonts_[g.font].face().colour()) continue;
        if (b[i].translated(pos.x, pos.y).intersected(layer.rect).empty()) continue;
        const GlyphImage& gi = image(i, 0);
        // A colour face can also hold glyphs without colours of their own; those are not painted
        // here.
        if (!gi.colour.empty()) paint_colours(layer, gi.mask, gi.colour.data(), pos.x + g.x, pos.y + g.y, alpha);
    }
}

// Right and bottom are one past the last inked pixel: ink in columns 3 to 9 gives left 3 and right
// 10.
Box measured_box(const TextBlock& block) {
    const PixelRect r = block.ink(0);
    if (r.empty()) return {};
    return {r.x0, r.y0, r.x1, r.y1};
}

// Lines are centred within the widest, so the left edge measured here is that of the centred
// layout; an empty text returns before any layout.
Box bbox_multiline(const QString& text, const Font& font, int spacing, bool vertical_forms) {
    if (text.isEmpty()) return {};
    return measured_box(layout_text(font, text, spacing, Align::Center, vertical_forms));
}

}  // namespace lt
