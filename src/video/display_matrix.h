#pragma once
// A clip's display matrix as a pixel transform: how a stored frame becomes the picture the
// phone shows (quarter turns and mirrorings, any of the eight), and the way back for pictures
// drawn upright that must lie in the stored frame.

#include "render/image.h"

#include <cstdint>

struct AVStream;

namespace lt {

// Shown (X, Y) = (a·x + c·y, b·x + d·y), shifted into the picture, for a stored pixel (x, y);
// the coefficients are -1, 0 or 1 and form a signed permutation.
struct PixelTransform {
    int a = 1, b = 0, c = 0, d = 1;
    bool identity() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool swaps_sides() const { return a == 0; }
    friend bool operator==(const PixelTransform&, const PixelTransform&) = default;
};

// The transform of a 3×3 display matrix in FFmpeg's layout (16.16 fixed point, row-major);
// nullptr, or a matrix that is no right-angle turn or mirroring, gives the identity.
PixelTransform transform_from_display_matrix(const std::int32_t* matrix);

// The stream's display matrix, or nullptr.
const std::int32_t* stream_display_matrix(const AVStream* stream);

// The shown size of a stored width × height.
void shown_size(const PixelTransform& t, int stored_w, int stored_h, int& shown_w, int& shown_h);

// A stored frame as it is shown, and a shown picture laid into the stored frame.
Image to_shown(const Image& stored, const PixelTransform& t);
Image to_stored(const Image& shown, const PixelTransform& t);

}  // namespace lt
