#pragma once
// What a refresh of the preview changed in the overlay, so that only that part is composited,
// fitted and converted again. A drag motion moves one element group and leaves everything else
// as it was; the other group is drawn exactly as before, so beyond the moved group's old and new
// reach every pixel of the overlay is the same.

#include "common/types.h"
#include "render/compose.h"

#include <QRect>

#include <optional>

namespace lt {

// One composition as the preview remembers it until the next.
struct ComposedOverlay {
    ComposeParams params;
    TitlePair titles;
    PixelRect main_reach, bottom_reach;
};

QRect to_qrect(const PixelRect& r);

// Where the overlay of `now` can differ from that of `before`: an empty rectangle when both come
// from the same parameters and titles; the old and new reach of one element group when only that
// group's centre moved; nothing (everything may differ) when anything else changed.
std::optional<QRect> moved_group_damage(const ComposedOverlay& before, const ComposedOverlay& now);

}  // namespace lt
