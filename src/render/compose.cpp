#include "render/compose.h"

#include "common/parse.h"
#include "render/colour.h"
#include "render/column_layout.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/text_layout.h"
#include "render/vertical_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace lt {

namespace {

// The main title and its subtitle laid out for one main font: the blocks, where they stand, and
// the canvas pixels their ink (the title's with its stroke) covers.
struct MainGroup {
    TextBlock block;
    Point at;
    int tw = 0, th = 0;
    TextBlock sub_block;
    Point sub_at;
    PixelRect ink;
};

// `columns` holds the horizontal title's one line, or the vertical title's columns.
MainGroup layout_main_group(const ComposeParams& p, const Font& main_font, const QStringList& columns,
                            const QString& sub, const Font* sub_font) {
    MainGroup g;
    const int spacing = p.horizontal ? 6 : 8 + p.main_spacing;
    g.block = p.horizontal ? layout_text(main_font, columns.value(0), spacing, Align::Center, false, p.main_spacing)
                           : layout_columns(main_font, columns, spacing);
    const Box mb = measured_box(g.block);
    g.tw = mb.x1 - mb.x0, g.th = mb.y1 - mb.y0;
    g.at = {trunc_int(p.main_center_x - g.tw / 2.0), trunc_int(p.main_center_y - g.th / 2.0)};
    g.ink = g.block.ink(p.main_stroke).translated(g.at.x, g.at.y);
    if (sub_font) {
        g.sub_block = layout_text(*sub_font, sub, 2);
        const Box sb = measured_box(g.sub_block);
        const int sw = sb.x1 - sb.x0;
        // Below the title's ink rather than its layout box, which the ink overhangs by its
        // measured top.
        g.sub_at = {trunc_int(p.main_center_x - sw / 2.0), trunc_int(static_cast<double>(g.at.y) + mb.y0 + g.th + 14)};
        g.ink = g.ink.united(g.sub_block.ink(0).translated(g.sub_at.x, g.sub_at.y));
    }
    return g;
}

PixelRect as_rect(const Box& b) { return {b.x0, b.y0, b.x1, b.y1}; }

bool leaves_canvas(const PixelRect& ink, int w, int h) {
    return !ink.empty() && (ink.x0 < 0 || ink.y0 < 0 || ink.x1 > w || ink.y1 > h);
}

bool overlaps(const PixelRect& ink, const std::optional<Box>& bar) {
    return bar && !ink.intersected(as_rect(*bar)).empty();
}

void add_uncovered(QString& all, const TextBlock& block) {
    for (char32_t c : block.uncovered().toStdU32String()) {
        const QString ch = QString::fromUcs4(&c, 1);
        if (!all.contains(ch)) all += ch;
    }
}

TextPaint main_paint(const ComposeParams& p) {
    return {p.main_fill, {p.main_stroke, p.main_stroke_color}, {p.main_shadow, {2, 2}, p.main_shadow_alpha}};
}
TextPaint tag_paint(const ComposeParams& p) {
    return {p.small_fill, {p.bottom_stroke, p.bottom_stroke_color}, {p.bottom_shadow, {1, 1}, p.bottom_shadow_alpha}};
}
// The subtitle is always a light, unstroked line with a soft shadow.
constexpr TextPaint SUB_PAINT{{255, 255, 255, 220}, {0, {0, 0, 0, 0}}, {true, {1, 1}, 120}};
SealPaint seal_paint(const ComposeParams& p) {
    return {p.seal_w, p.seal_h, p.seal_fill, {255, 255, 255, 245}, p.seal_r, true};
}

// The bottom bar laid out: the left tag, the seal's text and the right tag, where the tags stand,
// and the box of the whole bar.
struct BottomBar {
    TextBlock left, right, seal;
    Point left_at, right_at;
    Box box;
};

BottomBar layout_bottom_bar(const ComposeParams& p, const Font& small_font, const Font& seal_font) {
    constexpr int gap = 16;
    const double half_seal_w = p.seal_w / 2.0, half_seal_h = p.seal_h / 2.0;
    BottomBar bar;
    bar.left = layout_text(small_font, p.left_tag, 2);
    bar.right = layout_text(small_font, p.right_tag, 2);
    bar.seal = layout_text(seal_font, seal_text_lines(p.seal_text, true), 2, Align::Center, true);
    const Box lb = measured_box(bar.left), rb = measured_box(bar.right);
    const int wl = lb.x1 - lb.x0, hl = lb.y1 - lb.y0;
    const int wr = rb.x1 - rb.x0, hr = rb.y1 - rb.y0;
    bar.left_at = {trunc_int(p.bottom_cx - half_seal_w - gap - wl), trunc_int(p.bottom_cy - hl / 2.0)};
    bar.right_at = {trunc_int(p.bottom_cx + half_seal_w + gap), trunc_int(p.bottom_cy - hr / 2.0)};
    const Box sealbox{trunc_int(p.bottom_cx - half_seal_w), trunc_int(p.bottom_cy - half_seal_h),
                      trunc_int(p.bottom_cx + half_seal_w), trunc_int(p.bottom_cy + half_seal_h)};
    bar.box = Box{std::min({bar.left_at.x, sealbox.x0, bar.right_at.x}),
                  std::min({bar.left_at.y, sealbox.y0, bar.right_at.y}),
                  std::max({bar.left_at.x + wl, sealbox.x1, bar.right_at.x + wr}),
                  std::max({bar.left_at.y + hl, sealbox.y1, bar.right_at.y + hr})};
    return bar;
}

// Where each element's layer goes, in drawing order: composited onto the overlay's canvas, or
// kept in its list of layers.
class ElementSink {
public:
    ElementSink(Overlay& out, OverlayPixels pixels) : out_(out), pixels_(pixels) {}

    PixelRect text(Point pos, const TextBlock& block, const TextPaint& paint) {
        return place(text_block_layer(canvas(), pos, block, paint));
    }
    PixelRect seal(Point center, const TextBlock& block, const SealPaint& seal) {
        return place(seal_block_layer(canvas(), center, block, seal));
    }

private:
    PixelRect canvas() const { return {0, 0, out_.meta.canvas_w, out_.meta.canvas_h}; }
    PixelRect place(Layer&& layer) {
        if (layer.rect.empty()) return {};
        const PixelRect reach = layer.rect;
        if (pixels_ == OverlayPixels::Canvas)
            composite_over(out_.image, layer);
        else
            out_.layers.push_back(std::move(layer));
        return reach;
    }

    Overlay& out_;
    OverlayPixels pixels_;
};

PixelRect draw_bottom_bar(ElementSink& sink, const ComposeParams& p, const BottomBar& bar) {
    const TextPaint tags = tag_paint(p);
    PixelRect reach = sink.text(bar.left_at, bar.left, tags);
    reach = reach.united(sink.seal({p.bottom_cx, p.bottom_cy}, bar.seal, seal_paint(p)));
    return reach.united(sink.text(bar.right_at, bar.right, tags));
}

// The main title and subtitle as they go onto the canvas: laid out at the asked size, or, when
// fitting is on and that does not fit, at the size the fitting search found.
struct FittedMain {
    MainGroup group;
    int fitted_size = 0;  // 0 when the asked size stands
    QStringList columns;
};

// The main title's columns where they do not depend on fitting: the trimmed line of a horizontal
// title, the parts between spaces, or one column.
QStringList set_columns(const ComposeParams& p, const QString& main_title) {
    if (p.horizontal) return {trim_ws(main_title)};
    if (p.columns == ColumnMode::Spaces) return columns_at_spaces(main_title);
    return {to_vertical(main_title).remove(QLatin1Char('\n'))};
}

// The largest whole main size from the minimum up at which the group fits; the minimum when none
// does. Nothing when the asked size is the minimum already.
std::optional<FittedMain> search_fitting_size(const ComposeParams& p, const QStringList& columns, const QString& sub,
                                              const Font* sub_font, const std::function<bool(const MainGroup&)>& fits) {
    int lo = MIN_FITTED_MAIN_SIZE, hi = p.main_size - 1;
    std::optional<FittedMain> best;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        MainGroup m = layout_main_group(p, load_font(p.main_font_path, mid), columns, sub, sub_font);
        if (fits(m)) {
            best = FittedMain{std::move(m), mid, columns};
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (!best && p.main_size > MIN_FITTED_MAIN_SIZE)
        best = FittedMain{layout_main_group(p, load_font(p.main_font_path, MIN_FITTED_MAIN_SIZE), columns, sub, sub_font),
                          MIN_FITTED_MAIN_SIZE, columns};
    return best;
}

FittedMain layout_fitted_main(const ComposeParams& p, const Font& main_font, const QString& main_title,
                              const QString& sub, const Font* sub_font, const std::optional<Box>& bar_box) {
    const QStringList columns = set_columns(p, main_title);
    FittedMain out{layout_main_group(p, main_font, columns, sub, sub_font), 0, columns};
    auto fits = [&](const MainGroup& m) { return !leaves_canvas(m.ink, p.w, p.h) && !overlaps(m.ink, bar_box); };
    // Automatic columns: as few as fit, up to the most the title has places to break for.
    if (!p.horizontal && p.columns == ColumnMode::Auto)
        for (int n = 2; n <= MAX_AUTO_COLUMNS && !fits(out.group); ++n) {
            QStringList more = columns_evenly(main_title, n);
            if (more.size() <= out.columns.size()) break;
            out = FittedMain{layout_main_group(p, main_font, more, sub, sub_font), 0, more};
        }
    // A font that fell back to another size (the built-in one) is not searched.
    if (p.fit_main && !fits(out.group) && main_font.pixel_size() == p.main_size)
        if (auto found = search_fitting_size(p, out.columns, sub, sub_font, fits)) out = std::move(*found);
    return out;
}

// A canvas of the asked size: the spent overlay's, with only its two reaches cleared, when it has
// that size; a fresh one otherwise.
Image canvas_for(const ComposeParams& p, Overlay& spent) {
    Image img = std::move(spent.image);
    // A canvas moved out before keeps its size but not its pixels: the byte count tells.
    const std::size_t canvas_bytes = static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h) * 4;
    if (img.width() != p.w || img.height() != p.h || img.byte_size() != canvas_bytes) return Image(p.w, p.h);
    for (const PixelRect& r : {spent.main_reach, spent.bottom_reach}) {
        if (r.empty()) continue;
        const std::size_t from = static_cast<std::size_t>(r.x0) * 4;
        const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
        for (int y = r.y0; y < r.y1; ++y) std::memset(img.row(y) + from, 0, bytes);
    }
    return img;
}

void compose_main(Overlay& out, ElementSink& sink, const ComposeParams& p, const Font& main_font,
                  const QString& main_title, const QString& sub_title) {
    std::optional<Font> sub_font;
    QString sub;
    if (!sub_title.isEmpty()) {
        sub_font = load_font(p.small_font_path, p.sub_font_size);
        sub = trim_ws(sub_title);
    }
    const FittedMain fitted =
        layout_fitted_main(p, main_font, main_title, sub, sub_font ? &*sub_font : nullptr, out.meta.bottom_box);
    const MainGroup& g = fitted.group;
    out.notes.fitted_main_size = fitted.fitted_size;
    out.main_columns = fitted.columns;
    out.main_reach = sink.text(g.at, g.block, main_paint(p));
    out.meta.main_box = Box{g.at.x, g.at.y, g.at.x + g.tw, g.at.y + g.th};
    if (const PixelRect ink = g.block.ink(p.main_stroke).translated(g.at.x, g.at.y); !ink.empty())
        out.meta.main_ink = Box{ink.x0, ink.y0, ink.x1, ink.y1};
    if (sub_font) out.main_reach = out.main_reach.united(sink.text(g.sub_at, g.sub_block, SUB_PAINT));
    out.notes.main_off_canvas = leaves_canvas(g.ink, p.w, p.h);
    out.notes.main_over_bar = overlaps(g.ink, out.meta.bottom_box);
    add_uncovered(out.notes.uncovered, g.block);
    add_uncovered(out.notes.uncovered, g.sub_block);
}

}  // namespace

QStringList ComposeNotes::texts() const {
    QStringList out;
    if (!uncovered.isEmpty()) {
        QStringList chars;
        for (char32_t c : uncovered.toStdU32String()) chars << QString::fromUcs4(&c, 1);
        out << QStringLiteral("没有字体包含这些字符，画成了方框：%1").arg(chars.join(QLatin1Char(' ')));
    }
    if (fitted_main_size > 0) out << QStringLiteral("主标题自动缩小为 %1 像素").arg(fitted_main_size);
    if (main_off_canvas) out << QStringLiteral("主标题超出画布");
    if (main_over_bar) out << QStringLiteral("主标题与底部条重叠");
    return out;
}

Overlay _compose_overlay(const ComposeParams& p, const QString& main_title, const QString& sub_title) {
    return _compose_overlay(p, main_title, sub_title, Overlay{});
}

Overlay _compose_overlay(const ComposeParams& p, const QString& main_title, const QString& sub_title, Overlay&& spent,
                         OverlayPixels pixels) {
    Overlay out;
    if (pixels == OverlayPixels::Canvas) out.image = canvas_for(p, spent);
    out.meta.canvas_w = p.w;
    out.meta.canvas_h = p.h;
    out.meta.main_center = {p.main_center_x, p.main_center_y};
    out.meta.bottom_center = {p.bottom_cx, p.bottom_cy};

    // All three fonts load before anything is drawn, so a bad font fails even a group that is off.
    const Font main_font = load_font(p.main_font_path, p.main_size);
    const Font small_font = load_font(p.small_font_path, p.small_size);
    const Font seal_font = load_font(p.small_font_path, p.seal_font_size);

    // The bottom bar is laid out first: the main title is checked against its box. It is drawn
    // after the main title all the same.
    std::optional<BottomBar> bar;
    if (p.draw_bottom) {
        bar = layout_bottom_bar(p, small_font, seal_font);
        out.meta.bottom_box = bar->box;
    }
    ElementSink sink(out, pixels);
    if (p.draw_main) compose_main(out, sink, p, main_font, main_title, sub_title);
    if (bar) {
        out.bottom_reach = draw_bottom_bar(sink, p, *bar);
        add_uncovered(out.notes.uncovered, bar->left);
        add_uncovered(out.notes.uncovered, bar->seal);
        add_uncovered(out.notes.uncovered, bar->right);
    }
    return out;
}

}  // namespace lt
