/*
 * Turns pointer positions and key steps into new texts for a group's two ratio fields. A drag
 * starts with drag_press, which maps the point to overlay pixels, hit-tests it and stores the
 * target, start point and ratios in DragState; drag_motion then derives its texts from that state
 * without changing it. nudge_fields needs no press, as it reads the fields afresh on each call.
 * The form is not written here: the texts go back to the caller.
 */
#include "preview/drag_positioning.h"

#include "common/parse.h"
#include "settings/cfg_fields.h"

#include <cmath>

namespace lt {

Point _preview_canvas_to_overlay_xy(const std::optional<PreviewTransform>& transform, double cx, double cy) {
    double scale = 1.0;
    // With scale 0.5 the canvas shows the overlay at half size, so canvas x 150 becomes overlay x
    // 300.
    if (transform && transform->scale_total != 0.0) scale = transform->scale_total;
    return {trunc_int(cx / scale), trunc_int(cy / scale)};
}

DragTarget _hit_test(const std::optional<OverlayMeta>& meta, int ox, int oy) {
    if (!meta) return DragTarget::None;
    if (meta->main_box && meta->main_box->contains(ox, oy)) return DragTarget::Main;
    if (meta->bottom_box && meta->bottom_box->contains(ox, oy)) return DragTarget::Bottom;
    return DragTarget::None;
}

DragRatios read_drag_start_ratios(const FormValues& form) {
    const auto mx = parse_real(form.text(form_name(&StickerConfig::main_x_ratio)));
    const auto my = parse_real(form.text(form_name(&StickerConfig::main_y_ratio)));
    const auto bx = parse_real(form.text(form_name(&StickerConfig::bottom_center_x_ratio)));
    const auto by = parse_real(form.text(form_name(&StickerConfig::bottom_y_ratio)));
    if (!mx || !my || !bx || !by) return {};
    return {*mx, *my, *bx, *by};
}

bool drag_press(DragState& state, const std::optional<OverlayMeta>& meta,
                const std::optional<PreviewTransform>& transform, const FormValues& form, double cx, double cy) {
    if (!meta || !transform) return false;
    const Point o = _preview_canvas_to_overlay_xy(transform, cx, cy);
    const DragTarget hit = _hit_test(meta, o.x, o.y);
    state.target = hit;
    if (hit == DragTarget::None) return true;
    state.start_overlay_xy = o;
    // drag_motion takes no form, so this copy is what it adds to, even after the fields have been
    // rewritten during the drag.
    state.start_ratios = read_drag_start_ratios(form);
    return true;
}

std::optional<DragFieldTexts> drag_motion(const DragState& state, const std::optional<OverlayMeta>& meta,
                                          const std::optional<PreviewTransform>& transform, double cx, double cy) {
    if (state.target == DragTarget::None || !meta || !transform) return std::nullopt;
    const int w = meta->canvas_w;
    const int h = meta->canvas_h;
    const Point o = _preview_canvas_to_overlay_xy(transform, cx, cy);
    // Kept as double so that dx / w below keeps its fraction; an integer quotient would be 0 for
    // moves shorter than the canvas.
    const double dx = o.x - state.start_overlay_xy.x;
    const double dy = o.y - state.start_overlay_xy.y;
    const DragRatios& r = state.start_ratios;
    if (state.target == DragTarget::Main) {
        // From ratio 0.5 on a canvas 1920 wide, a pointer 96 overlay pixels right of the press
        // gives 0.5 + 96 / 1920 = 0.55.
        return DragFieldTexts{form_name(&StickerConfig::main_x_ratio), form_name(&StickerConfig::main_y_ratio),
                              fixed4(clamp(r.main_x + dx / w, 0.0, 1.0)), fixed4(clamp(r.main_y + dy / h, 0.0, 1.0))};
    }
    return DragFieldTexts{form_name(&StickerConfig::bottom_center_x_ratio), form_name(&StickerConfig::bottom_y_ratio),
                          fixed4(clamp(r.bottom_x + dx / w, 0.0, 1.0)), fixed4(clamp(r.bottom_y + dy / h, 0.0, 1.0))};
}

std::optional<DragFieldTexts> nudge_fields(DragTarget target, const std::optional<OverlayMeta>& meta,
                                           const FormValues& form, int dx, int dy) {
    if (target == DragTarget::None || !meta || meta->canvas_w <= 0 || meta->canvas_h <= 0) return std::nullopt;
    const bool is_main = target == DragTarget::Main;
    const QString x_name = is_main ? form_name(&StickerConfig::main_x_ratio) : form_name(&StickerConfig::bottom_center_x_ratio);
    const QString y_name = is_main ? form_name(&StickerConfig::main_y_ratio) : form_name(&StickerConfig::bottom_y_ratio);
    const DragRatios defaults;
    // Each field falls back on its own here, whereas read_drag_start_ratios gives up all four
    // together. Clamping before the step makes a nudge from an out-of-range value start at the
    // edge.
    const double x = clamp(safe_float(form.text(x_name), is_main ? defaults.main_x : defaults.bottom_x), 0.0, 1.0);
    const double y = clamp(safe_float(form.text(y_name), is_main ? defaults.main_y : defaults.bottom_y), 0.0, 1.0);
    // Whole pixels first: four decimals of the ratio are finer than a pixel, so the centre read
    // back is the one written, and every press moves the element by exactly its pixels.
    const double w = meta->canvas_w;
    const double h = meta->canvas_h;
    // With w = 1920, the text 0.3333 gives 639.936, rounded to 640; one step right is 641, written
    // as 0.3339 and read back as 641.088, again 641. The error of four decimals is at most 0.00005
    // * w, under half a pixel while w is below 10000.
    const double px = std::round(x * w) + dx;
    const double py = std::round(y * h) + dy;
    return DragFieldTexts{x_name, y_name, fixed4(clamp(px / w, 0.0, 1.0)), fixed4(clamp(py / h, 0.0, 1.0))};
}

}  // namespace lt
