#pragma once
// The multi-line text model shared by measuring and drawing. A block's position is the top-left
// corner of its layout: horizontally where its widest line starts, vertically the top of its first
// line (the ascender line). Lines are separated by U+000A only, each shaped on its own and aligned
// within the widest; successive lines are one line height of the chosen font plus the spacing
// apart. A character the chosen font lacks is drawn by the first installed face that has it, at
// the same pixel size: on the same baseline, or in vertical text centred on the same line. Glyphs
// stand on whole pixels, so a block moved by whole pixels covers the same pixels moved alike.
// Glyphs are rasterised only where they are asked for: measuring rasterises the few glyphs that
// can reach the block's edges, drawing only those that reach the clip.

#include "common/types.h"
#include "render/font.h"
#include "render/pixel_ops.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace lt {

struct GlyphImage;

enum class Align { Left, Center, Right };

// A glyph's origin on its baseline, relative to the block position, and the face it comes from
// (an index into TextBlock::fonts()).
struct PlacedGlyph {
    std::uint32_t glyph = 0;
    int x = 0, y = 0;
    int font = 0;
};

// Consecutive characters of one line drawn with one face.
struct FontRun {
    int font = 0;
    QString text;
};

class TextBlock {
public:
    TextBlock() = default;
    TextBlock(std::vector<Font> fonts, std::vector<PlacedGlyph> glyphs, std::vector<FontRun> runs, QString uncovered,
              int layout_width = 0);

    // The chosen font, then the faces that stood in for it.
    const Font& font() const { return fonts_.front(); }
    const std::vector<Font>& fonts() const { return fonts_; }
    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    const std::vector<FontRun>& runs() const { return runs_; }
    // Characters that no installed face has, each once, in order of appearance; they are drawn
    // as the chosen font's missing-glyph box.
    const QString& uncovered() const { return uncovered_; }
    // The width of the layout: the widest line's advance in whole pixels, which the lines are
    // aligned within.
    int layout_width() const { return layout_width_; }

    // The pixels the block's shapes cover when it stands at (0, 0): the glyphs widened by
    // stroke_width all round, or the glyphs themselves for 0. Empty for a block without ink.
    PixelRect ink(int stroke_width) const;
    // The coverage of those shapes (their union) for the block standing at pos, inside clip only.
    // Without colour_glyphs, the shapes of colour glyphs are left out.
    Mask coverage(Point pos, int stroke_width, const PixelRect& clip, bool colour_glyphs = true) const;
    // Paints the colour glyphs of the block standing at pos into the layer, each pixel in the
    // glyph's own colour at the given alpha, by the pixel rule.
    void paint_colour_glyphs(Layer& layer, Point pos, std::uint8_t alpha) const;
    bool has_colour_glyphs() const;

private:
    const std::vector<PixelRect>& bounds(int stroke_width) const;
    const GlyphImage& image(std::size_t i, int stroke_width) const;

    std::vector<Font> fonts_{Font()};
    std::vector<PlacedGlyph> glyphs_;
    std::vector<FontRun> runs_;
    QString uncovered_;
    int layout_width_ = 0;
    mutable std::map<int, std::vector<PixelRect>> bounds_;
    mutable std::map<int, std::vector<std::shared_ptr<const GlyphImage>>> images_;
    mutable std::map<int, PixelRect> ink_;
};

// Shapes and places the text's lines. With vertical_forms each character takes the font's
// vertical alternate (OpenType "vert"); where the font has none but has the character's Unicode
// vertical presentation form, that form stands in; otherwise the character stays as it is.
// tracking: pixels added between the character clusters of a line (none after its last).
TextBlock layout_text(const Font& font, const QString& text, int spacing, Align align = Align::Center,
                      bool vertical_forms = false, int tracking = 0);

// The measured box (left, top, right, bottom) of the block drawn at (0, 0) with centre alignment
// and no stroke: exactly the pixels its ink covers. A text without ink measures (0, 0, 0, 0).
Box bbox_multiline(const QString& text, const Font& font, int spacing = 0, bool vertical_forms = false);
Box measured_box(const TextBlock& block);

}  // namespace lt
