#include "render/text_layout.h"

#include "render/font_face.h"
#include "render/vertical_text.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

namespace lt {

namespace {

constexpr hb_tag_t VERT = HB_TAG('v', 'e', 'r', 't');

struct ShapedGlyph {
    std::uint32_t glyph;
    hb_position_t x, y;  // 26.6 pixels from the line's start on the baseline, y upward
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    hb_position_t advance = 0;  // 26.6 pixels
};

ShapedLine shape_line(const FontFace& face, const std::vector<char32_t>& chars, bool vertical_forms) {
    ShapedLine line;
    if (chars.empty()) return line;
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(chars.data()), static_cast<int>(chars.size()), 0,
                        static_cast<int>(chars.size()));
    hb_buffer_guess_segment_properties(buf);
    const hb_feature_t vert{VERT, 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(face.hb_font(), buf, vertical_forms ? &vert : nullptr, vertical_forms ? 1 : 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    line.glyphs.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        line.glyphs.push_back({info[i].codepoint, line.advance + pos[i].x_offset, pos[i].y_offset});
        line.advance += pos[i].x_advance;
    }
    hb_buffer_destroy(buf);
    return line;
}

// The character to shape in vertical text: the character itself when the font's "vert" feature
// replaces its glyph (or the font has no presentation form for it), else its presentation form.
char32_t vertical_character(const FontFace& face, char32_t c) {
    const char32_t form = vertical_presentation_form(c);
    if (form == 0 || face.nominal_glyph(form) == 0) return c;
    const std::uint32_t plain = face.nominal_glyph(c);
    if (plain != 0) {
        const ShapedLine alone = shape_line(face, {c}, true);
        if (alone.glyphs.size() == 1 && alone.glyphs.front().glyph != plain) return c;
    }
    return form;
}

int round_26_6(double v) { return static_cast<int>(std::floor(v / 64.0 + 0.5)); }

}  // namespace

TextBlock layout_text(const Font& font, const QString& text, int spacing, Align align, bool vertical_forms) {
    const FontFace& face = font.face();
    std::vector<ShapedLine> lines;
    std::vector<char32_t> chars;
    const std::u32string all = text.toStdU32String();
    for (std::size_t i = 0; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == U'\n') {
            lines.push_back(shape_line(face, chars, vertical_forms));
            chars.clear();
        } else {
            chars.push_back(vertical_forms ? vertical_character(face, all[i]) : all[i]);
        }
    }
    hb_position_t widest = 0;
    for (const ShapedLine& l : lines) widest = std::max(widest, l.advance);

    std::vector<PlacedGlyph> placed;
    const int pitch = face.line_height() + spacing;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ShapedLine& l = lines[i];
        double start = 0;
        if (align == Align::Center) start = (widest - l.advance) / 2.0;
        else if (align == Align::Right) start = widest - l.advance;
        const int baseline = face.ascender() + static_cast<int>(i) * pitch;
        for (const ShapedGlyph& g : l.glyphs)
            placed.push_back({g.glyph, round_26_6(start + g.x), baseline - round_26_6(g.y)});
    }
    return TextBlock(font, std::move(placed));
}

const std::vector<std::shared_ptr<const Mask>>& TextBlock::masks(int stroke_width) const {
    auto it = masks_.find(stroke_width);
    if (it != masks_.end()) return it->second;
    std::vector<std::shared_ptr<const Mask>> m;
    m.reserve(glyphs_.size());
    for (const PlacedGlyph& g : glyphs_) m.push_back(font_.face().glyph_mask(g.glyph, stroke_width));
    return masks_.emplace(stroke_width, std::move(m)).first->second;
}

PixelRect TextBlock::ink(int stroke_width) const {
    const auto& m = masks(std::max(0, stroke_width));
    PixelRect r;
    for (std::size_t i = 0; i < glyphs_.size(); ++i) r = r.united(m[i]->rect.translated(glyphs_[i].x, glyphs_[i].y));
    return r;
}

Mask TextBlock::coverage(Point pos, int stroke_width, const PixelRect& clip) const {
    stroke_width = std::max(0, stroke_width);
    Mask out(ink(stroke_width).translated(pos.x, pos.y).intersected(clip));
    if (out.rect.empty()) return out;
    const auto& m = masks(stroke_width);
    for (std::size_t i = 0; i < glyphs_.size(); ++i) max_into(out, *m[i], pos.x + glyphs_[i].x, pos.y + glyphs_[i].y);
    return out;
}

Box measured_box(const TextBlock& block) {
    const PixelRect r = block.ink(0);
    if (r.empty()) return {};
    return {r.x0, r.y0, r.x1, r.y1};
}

Box bbox_multiline(const QString& text, const Font& font, int spacing, bool vertical_forms) {
    if (text.isEmpty()) return {};
    return measured_box(layout_text(font, text, spacing, Align::Center, vertical_forms));
}

}  // namespace lt
