#pragma once
// The multi-line text model shared by measuring and drawing. A block's position is the top-left
// corner of its layout: horizontally where its widest line starts, vertically the top of its first
// line (the ascender line). Lines are separated by U+000A only, each shaped on its own and aligned
// within the widest; successive lines are one line height plus the spacing apart. Glyphs stand on
// whole pixels, so a block moved by whole pixels covers the same pixels moved alike.

#include "common/types.h"
#include "render/font.h"
#include "render/pixel_ops.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace lt {

enum class Align { Left, Center, Right };

// A glyph's origin on its baseline, relative to the block position.
struct PlacedGlyph {
    std::uint32_t glyph = 0;
    int x = 0, y = 0;
};

class TextBlock {
public:
    TextBlock() = default;
    TextBlock(Font font, std::vector<PlacedGlyph> glyphs) : font_(std::move(font)), glyphs_(std::move(glyphs)) {}

    const Font& font() const { return font_; }
    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }

    // The pixels the block's shapes cover when it stands at (0, 0): the glyphs widened by
    // stroke_width all round, or the glyphs themselves for 0. Empty for a block without ink.
    PixelRect ink(int stroke_width) const;
    // The coverage of those shapes (their union) for the block standing at pos, inside clip only.
    Mask coverage(Point pos, int stroke_width, const PixelRect& clip) const;

private:
    const std::vector<std::shared_ptr<const Mask>>& masks(int stroke_width) const;

    Font font_;
    std::vector<PlacedGlyph> glyphs_;
    mutable std::map<int, std::vector<std::shared_ptr<const Mask>>> masks_;
};

// Shapes and places the text's lines. With vertical_forms each character takes the font's
// vertical alternate (OpenType "vert"); where the font has none but has the character's Unicode
// vertical presentation form, that form stands in; otherwise the character stays as it is.
TextBlock layout_text(const Font& font, const QString& text, int spacing, Align align = Align::Center,
                      bool vertical_forms = false);

// The measured box (left, top, right, bottom) of the block drawn at (0, 0) with centre alignment
// and no stroke: exactly the pixels its ink covers. A text without ink measures (0, 0, 0, 0).
Box bbox_multiline(const QString& text, const Font& font, int spacing = 0, bool vertical_forms = false);
Box measured_box(const TextBlock& block);

}  // namespace lt
