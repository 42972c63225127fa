#pragma once
// Dragging the main title and the bottom bar in the preview: mapping canvas points to overlay
// pixels, finding the group under the pointer, and the new position ratios for a motion.
// Each motion is measured from the press, so the ratios never gather rounding along the way.

#include "common/form_values.h"
#include "common/types.h"
#include "preview/preview_transform.h"
#include "settings/cfg_fields.h"

#include <QString>

#include <optional>

namespace lt {

enum class DragTarget { None, Main, Bottom };

// Main x, main y, bottom x and bottom y ratios.
struct DragRatios {
    double main_x = cfg_defaults().main_x_ratio;
    double main_y = cfg_defaults().main_y_ratio;
    double bottom_x = cfg_defaults().bottom_center_x_ratio;
    double bottom_y = cfg_defaults().bottom_y_ratio;
    friend bool operator==(const DragRatios&, const DragRatios&) = default;
};

struct DragState {
    DragTarget target = DragTarget::None;
    Point start_overlay_xy;
    DragRatios start_ratios;
};

// A canvas point (scroll offset included) as an overlay pixel: divided by the transform's
// scale (1 without a transform or with scale 0) and truncated toward zero.
Point _preview_canvas_to_overlay_xy(const std::optional<PreviewTransform>& transform, double cx, double cy);

// The group whose box holds the point, boxes inclusive; the main title wins where they overlap.
DragTarget _hit_test(const std::optional<OverlayMeta>& meta, int ox, int oy);

// The four ratio fields as they stand; when any one does not read as a number, all four
// take their defaults.
DragRatios read_drag_start_ratios(const FormValues& form);

// A press at canvas point (cx, cy). Starts a drag of the group under the point, or clears the
// target when nothing is there (keeping the previous start point and ratios). Returns false
// and changes nothing when there is no metadata or transform yet.
bool drag_press(DragState& state, const std::optional<OverlayMeta>& meta,
                const std::optional<PreviewTransform>& transform, const FormValues& form, double cx, double cy);

// The two fields a motion rewrites and their four-decimal texts.
struct DragFieldTexts {
    QString x_name, y_name;
    QString x_text, y_text;
    friend bool operator==(const DragFieldTexts&, const DragFieldTexts&) = default;
};

// A motion to canvas point (cx, cy) during a drag; nothing when no drag is under way or there
// is no metadata or transform. Ratios are clamped into 0..1.
std::optional<DragFieldTexts> drag_motion(const DragState& state, const std::optional<OverlayMeta>& meta,
                                          const std::optional<PreviewTransform>& transform, double cx, double cy);

// Moves the group by (dx, dy) canvas pixels from where its two fields put it, as the arrow keys
// do: the centre in whole pixels of the last composition's canvas (meta), moved, and written back
// with four decimals, clamped into 0..1. A field that does not read as a number counts as its
// default. Nothing without a target or metadata.
std::optional<DragFieldTexts> nudge_fields(DragTarget target, const std::optional<OverlayMeta>& meta,
                                           const FormValues& form, int dx, int dy);

}  // namespace lt
