#pragma once
// How the last composed picture was laid onto the preview canvas: the mapping that dragging
// uses to turn mouse positions back into overlay pixels.

namespace lt {

struct PreviewTransform {
    int canvas_w = 0;  // composed picture, in overlay pixels
    int canvas_h = 0;
    double scale_total = 1.0;  // displayed pixels per overlay pixel
    int disp_w = 0;            // displayed size, in pixels
    int disp_h = 0;
    int offset_x = 0;  // the picture always sits at the canvas origin
    int offset_y = 0;
    friend bool operator==(const PreviewTransform&, const PreviewTransform&) = default;
};

// The picture of ow x oh shown at 1:1 (original) or fitted into the box box_w x box_h, keeping
// its aspect ratio; fitting may enlarge a small picture. Displayed sizes are at least 1.
PreviewTransform preview_transform_for(int ow, int oh, int box_w, int box_h, bool original);

}  // namespace lt
