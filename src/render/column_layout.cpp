/*
 * Builds one TextBlock out of several vertical columns. Each column is laid out alone by
 * layout_text, then its glyphs are shifted sideways into a shared block, from the right edge
 * towards x = 0. Since every block numbers its own fonts, font_index merges those lists and the
 * glyphs and runs are renumbered to match.
 */
#include "render/column_layout.h"

#include "render/vertical_text.h"

#include <algorithm>
#include <vector>

namespace lt {

namespace {

// The index of the face in fonts, added when it is not there yet.
int font_index(std::vector<Font>& fonts, const Font& f) {
    const auto it = std::find(fonts.begin(), fonts.end(), f);
    if (it != fonts.end()) return static_cast<int>(it - fonts.begin());
    fonts.push_back(f);
    return static_cast<int>(fonts.size()) - 1;
}

}  // namespace

int column_gap(const Font& font) { return font.pixel_size() / 2; }

TextBlock layout_columns(const Font& font, const QStringList& columns, int spacing) {
    std::vector<TextBlock> blocks;
    for (const QString& c : columns) blocks.push_back(layout_text(font, to_vertical(c), spacing, Align::Center, true));
    if (blocks.empty()) return layout_text(font, QString(), spacing, Align::Center, true);
    if (blocks.size() == 1) return std::move(blocks.front());

    const int gap = column_gap(font);
    // Two columns 40 wide at pixel size 41 have a gap of 20 and a total of 100: the first stands
    // at x 60 to 100, the second at 0 to 40.
    int total = gap * static_cast<int>(blocks.size() - 1);
    for (const TextBlock& b : blocks) total += b.layout_width();

    std::vector<Font> fonts;
    std::vector<PlacedGlyph> glyphs;
    std::vector<FontRun> runs;
    QString uncovered;
    int right = total;  // the right edge of the column being placed; the first stands rightmost
    for (const TextBlock& b : blocks) {
        const int left = right - b.layout_width();
        std::vector<int> index;
        for (const Font& f : b.fonts()) index.push_back(font_index(fonts, f));
        // Only x moves; y stays as laid out, which keeps the columns at a common top.
        for (const PlacedGlyph& g : b.glyphs()) glyphs.push_back({g.glyph, g.x + left, g.y, index[static_cast<std::size_t>(g.font)]});
        for (const FontRun& r : b.runs()) runs.push_back({index[static_cast<std::size_t>(r.font)], r.text});
        // Goes by whole code points, so a character stored as a surrogate pair is not split.
        for (char32_t c : b.uncovered().toStdU32String()) {
            const QString ch = QString::fromUcs4(&c, 1);
            if (!uncovered.contains(ch)) uncovered += ch;
        }
        right = left - gap;
    }
    return TextBlock(std::move(fonts), std::move(glyphs), std::move(runs), std::move(uncovered), total);
}

}  // namespace lt
