/*
 * Computes the size and scale at which a composed picture is shown.
 */
#include "preview/preview_transform.h"

#include "common/parse.h"

#include <algorithm>

namespace lt {

PreviewTransform preview_transform_for(int ow, int oh, int box_w, int box_h, bool original) {
    PreviewTransform t;
    t.canvas_w = ow;
    t.canvas_h = oh;
    if (original) {
        t.scale_total = 1.0;
        t.disp_w = ow;
        t.disp_h = oh;
    } else {
        // The smaller ratio makes both sides fit: 1000x500 in a 250x250 box takes min(0.25, 0.5)
        // and shows 250x125.
        t.scale_total = std::min(static_cast<double>(box_w) / ow, static_cast<double>(box_h) / oh);
        t.disp_w = std::max(1, trunc_int(ow * t.scale_total));
        t.disp_h = std::max(1, trunc_int(oh * t.scale_total));
    }
    return t;
}

}  // namespace lt
