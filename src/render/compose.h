#pragma once
// Overlay composition: turns one title pair into a finished transparent overlay as its
// parameters say, with the boxes and centres of the two draggable element groups.

#include "common/types.h"
#include "render/image.h"
#include "render/pixel_ops.h"
#include "render/render_error.h"
#include "render/title_columns.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lt {

// What a composition found worth telling the user; nothing for a title that draws as asked.
struct ComposeNotes {
    QString uncovered;           // characters no installed font has, drawn as boxes
    bool main_off_canvas = false;  // the main title's ink (with its subtitle) leaves the canvas
    bool main_over_bar = false;    // ... or overlaps the bottom bar's box
    int fitted_main_size = 0;      // the main size used when fitting shrank it, else 0

    bool empty() const { return uncovered.isEmpty() && !main_off_canvas && !main_over_bar && fitted_main_size == 0; }
    // One text for each thing found, for a "[提示]" line.
    QStringList texts() const;
    friend bool operator==(const ComposeNotes&, const ComposeNotes&) = default;
};

// Where a composition puts its pixels: onto a canvas of the whole overlay's size, or nowhere but
// the element layers, for a caller that only writes the PNG (encode_png of the layers), which then
// needs no canvas of megabytes.
enum class OverlayPixels { Canvas, Layers };

struct Overlay {
    // The overlay's pixels, when composed onto a canvas; empty otherwise.
    Image image;
    // The element layers in drawing order (main title, subtitle, left tag, seal, right tag; those
    // that draw something), when composed without a canvas; empty otherwise. Layers of an
    // element partly off the canvas are cut to it.
    std::vector<Layer> layers;
    OverlayMeta meta;
    ComposeNotes notes;
    // Where each element group drew (the main title with its subtitle, the bottom bar); every
    // pixel outside both is transparent. Empty for a group that is off or drew nothing.
    PixelRect main_reach, bottom_reach;
    // The main title's columns as drawn, first (rightmost) first, white space removed; one for a
    // title in one column; the trimmed line for a horizontal title; none when the main title is off.
    QStringList main_columns;
};

// The form's values parsed and clamped once (settings/compose_from_form.h): a plain snapshot
// that any thread may compose from.
struct ComposeParams {
    int w = 1080, h = 1920;
    bool draw_main = true, draw_bottom = true;
    int main_center_x = 540, main_center_y = 672;
    int bottom_cx = 540, bottom_cy = 1152;
    QString main_font_path, small_font_path;
    int main_size = 160, small_size = 36, seal_font_size = 28, sub_font_size = 29;
    Rgba main_fill{255, 255, 255, 255};
    Rgba main_stroke_color{0, 0, 0, 200};
    Rgba small_fill{255, 255, 255, 255};
    int bottom_stroke = 2;
    Rgba bottom_stroke_color{0, 0, 0, 255};
    bool bottom_shadow = true;
    int bottom_shadow_alpha = 120;
    int main_stroke = 2;
    bool main_shadow = true;
    int main_shadow_alpha = 140;
    bool horizontal = false;  // "横排"
    // How a vertical main title breaks into columns ("竖排分列"); a horizontal one stays one line.
    ColumnMode columns = ColumnMode::Off;
    QString left_tag, right_tag, seal_text;
    int seal_w = 70, seal_h = 88, seal_r = 14;
    Rgba seal_fill{220, 35, 35, 235};
    // Pixels added between the main title's characters: to the line pitch of a vertical title,
    // between the character clusters of a horizontal one. Negative draws them closer.
    int main_spacing = 0;
    // Shrink the main size, in whole pixels down to MIN_FITTED_MAIN_SIZE, until the main title
    // and its subtitle fit inside the canvas without touching the bottom bar. A title set in
    // columns automatically is shrunk only when even its most columns do not fit.
    bool fit_main = false;

    friend bool operator==(const ComposeParams&, const ComposeParams&) = default;
};

inline constexpr int MIN_FITTED_MAIN_SIZE = 20;

// Composes from a snapshot; safe to call from several threads at once. Throws RenderError.
Overlay _compose_overlay(const ComposeParams& params, const QString& main_title, const QString& sub_title = {});

// The same, drawing on the canvas of an overlay composed before and no longer needed, when it has
// the size asked for: only its two reaches are cleared, instead of a whole new canvas being
// allocated and cleared. With OverlayPixels::Layers no canvas is drawn on (`spent` is dropped)
// and the overlay holds its element layers instead of an image.
Overlay _compose_overlay(const ComposeParams& params, const QString& main_title, const QString& sub_title,
                         Overlay&& spent, OverlayPixels pixels = OverlayPixels::Canvas);

}  // namespace lt
